/*
 * Checks fmt_mask, fmt_default_mask and fmt_mask_of_field against the sections of masks.cases and
 * a few direct expectations. Every test runs on the FormatTest fixture, and some switch to the
 * Spanish locale first, where the flags or the last argument decide whether the locale's
 * separators are used. An error value given as any input is expected back as the same error value.
 */
#include "expr/formatting/format_mask.h"

#include <gtest/gtest.h>

#include "expr/cases.h"
#include "expr/format_fixture.h"

#include <string>

#include "core/env_table.h"
#include "core/core_fixture.h"
#include "expr/formatting/locale.h"

namespace vtl::expr {
namespace {

using core::strval_of;
using test::str;

class FormatMaskTest : public test::FormatTest {};

// Wraps both texts as StrVal and turns the result back into std::string, so the table runner and
// EXPECT_EQ compare plain strings.
std::string mask(std::string_view m, std::string_view value, int flags) {
    return str(fmt_mask(strval_of(m), strval_of(value), flags));
}

// The flags of a case: "text", "plain" or "auto".
int flags_of(std::string_view word) {
    if (word == "text") return kMaskText;
    if (word == "plain") return kMaskNumericPlain;
    // Any other word fails here but still falls through to kMaskAuto, so a misspelt case is
    // reported and runs as auto.
    EXPECT_EQ(word, "auto");
    return kMaskAuto;
}

// mask(value, flags) is shown, with the default locale.
TEST_F(FormatMaskTest, KindAndFlagsChooseTheFormatting) {
    test::run_case_section("masks.cases", "kinds and flags", 3, [](const test::TableCase& c) {
        // Each case gives three inputs in order: the mask, the value and the flag word.
        return mask(c.inputs[0], c.inputs[1], flags_of(c.inputs[2]));
    });
}

TEST_F(FormatMaskTest, AutoUsesTheLocaleSeparatorsAndPlainDoesNot) {
    use_spanish_locale();
    // Auto takes the locale's separators, "." for thousands and "," for decimals. The result keeps
    // the mask's width of ten, so the eight characters "1.234,50" get two leading blanks.
    EXPECT_EQ(mask("###,##0.00", "1234.5", kMaskAuto), "  1.234,50");
    // Plain keeps "," and "." as written in the mask, whatever the locale.
    EXPECT_EQ(mask("###,##0.00", "1234.5", kMaskNumericPlain), "  1,234.50");
}

TEST_F(FormatMaskTest, DefaultMasksByTypeAndWidth) {
    // A field's type, its width, and the mask.
    test::run_case_section("masks.cases", "default masks", 2, [](const test::TableCase& c) {
        // Only the first character of the type input is used. The width is parsed with std::stoi,
        // so a non-numeric width throws.
        return str(fmt_default_mask(c.inputs[0].at(0), std::stoi(c.inputs[1]), true));
    });
}

TEST_F(FormatMaskTest, DefaultMaskForPeopleShowsTheLocalePoint) {
    use_spanish_locale();
    // With false the point shown is the locale's ","; with true it stays ".".
    EXPECT_EQ(str(fmt_default_mask('2', 7, false)), "####,##");
    EXPECT_EQ(str(fmt_default_mask('2', 7, true)), "####.##");
}

TEST_F(FormatMaskTest, MaskFromAFieldsTypeAndWidth) {
    test::run_case_section("masks.cases", "field masks", 1, [](const test::TableCase& c) {
        return str(fmt_mask_of_field(strval_of(c.inputs[0])));
    });
}

TEST_F(FormatMaskTest, MaskParametersChooseTheDecimals) {
    // With the list 2,3,0, the cases below show a field ending ".1" getting three decimals and one
    // ending ".2" getting none.
    ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kMaskParms, strval_of("2,3,0")), 0);
    EXPECT_EQ(str(fmt_mask_of_field(strval_of("###,##0,.1"))), "##,##0.000");
    // No decimals, no point: the mask stays whole numbers.
    EXPECT_EQ(str(fmt_mask_of_field(strval_of("###,##0,.2"))), "##,###,##0");
    // With no decimals, 1234567.5 rounds up to 1234568 and fills the ten positions of
    // "##,###,##0".
    EXPECT_EQ(mask(str(fmt_mask_of_field(strval_of("###,##0,.2"))), "1234567.5", kMaskNumericPlain), " 1,234,568");
}

TEST_F(FormatMaskTest, FieldMaskAndMaskTogether) {
    EXPECT_EQ(mask(str(fmt_mask_of_field(strval_of("###,##0,.2"))), "1234.5", kMaskNumericPlain), "  1,234.50");
    // Field "27" yields a mask seven wide with two decimals, so 3.14159 shows as "3.14" behind
    // three blanks.
    EXPECT_EQ(mask(str(fmt_mask_of_field(strval_of("27"))), "3.14159", kMaskAuto), "   3.14");
}

TEST_F(FormatMaskTest, ErrorValuesPassThrough) {
    // Either argument may carry the error; the code given is the code returned.
    EXPECT_EQ(core::strval_error_of(fmt_mask(core::strval_error(146), strval_of("x"), 0)), 146);
    EXPECT_EQ(core::strval_error_of(fmt_mask(strval_of("\\"), core::strval_error(150), 0)), 150);
    EXPECT_EQ(core::strval_error_of(fmt_mask_of_field(core::strval_error(147))), 147);
}

}  // namespace
}  // namespace vtl::expr
