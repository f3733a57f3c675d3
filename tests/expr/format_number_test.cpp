/*
 * Checks fmt_number_mask_styled, fmt_number_mask and fmt_unformat, either with an explicit
 * NumberStyle or with the style from the current locale and context. Table sections cover
 * ordinary, short and too-narrow masks, and the narrow case also reports a MaskFit out-parameter.
 * Rounding follows the precision that number_style reads through format_context().sysvar, which
 * one test replaces.
 */
#include "expr/formatting/format_number.h"

#include <gtest/gtest.h>

#include "expr/cases.h"
#include "expr/format_fixture.h"

#include <string>

#include "core/env_table.h"
#include "core/core_fixture.h"
#include "expr/formatting/context.h"
#include "expr/formatting/locale.h"

namespace vtl::expr {
namespace {

using core::strval_of;
using test::str;

constexpr NumberStyle kPlain{'.', ',', 2};
constexpr NumberStyle kSpanish{',', '.', 2};

class FormatNumberTest : public test::FormatTest {};

// When no style is given, kPlain is used, so table cases never depend on the locale.
std::string format(std::string_view mask, std::string_view value, const NumberStyle& style = kPlain) {
    return str(fmt_number_mask_styled(strval_of(mask), strval_of(value), style));
}

// Adapts a table case to format: the mask is the first input and the value the second.
std::string format_case(const test::TableCase& c) { return format(c.inputs[0], c.inputs[1]); }

// format(value, mask) is shown.
TEST_F(FormatNumberTest, NumbersThroughMasks) {
    test::run_case_section("masks.cases", "number masks", 2, format_case);
}

// When the integer positions are short, the commas become digit positions
// first, then the point moves right (losing decimals, rounding).
TEST_F(FormatNumberTest, ShortMasksMakeRoomBeforeGivingUp) {
    test::run_case_section("masks.cases", "short number masks", 2, format_case);
}

TEST_F(FormatNumberTest, AMaskTooNarrowShowsStarsAndSaysSo) {
    test::run_case_section("masks.cases", "too narrow", 2, [](const test::TableCase& c) {
        MaskFit fit = MaskFit::Fits;
        const auto shown = fmt_number_mask_styled(strval_of(c.inputs[0]), strval_of(c.inputs[1]), kPlain, &fit);
        EXPECT_EQ(fit, MaskFit::TooNarrow) << c.where;
        return str(shown);
    });
    MaskFit fit = MaskFit::TooNarrow;
    fmt_number_mask_styled(strval_of("###"), strval_of("123"), kPlain, &fit);
    EXPECT_EQ(fit, MaskFit::Fits);
}

TEST_F(FormatNumberTest, SeparatorsFollowTheStyle) {
    EXPECT_EQ(format("###,##0.00", "1234.5", kSpanish), "  1.234,50");
    // A value with no integer digits still gets the "0" position of the mask, then the Spanish
    // decimal comma.
    EXPECT_EQ(format("###,##0.00", ".5", kSpanish), "      0,50");

    use_spanish_locale();
    // false uses the locale's style and true the plain one, as in the mask tests.
    EXPECT_EQ(str(fmt_number_mask(strval_of("###,##0.00"), strval_of("1234.5"), false)), "  1.234,50");
    EXPECT_EQ(str(fmt_number_mask(strval_of("###,##0.00"), strval_of("1234.5"), true)), "  1,234.50");
}

// Stands in for the system variables: the precision reads 4 and every other index reads 0.
std::int16_t four_decimals(int index) { return index == sysvar::kPrecis ? 4 : 0; }

TEST_F(FormatNumberTest, RoundingUsesTheCurrentNumberOfDecimals) {
    // At two decimals the value is 1.23 before the mask's four are filled.
    EXPECT_EQ(str(fmt_number_mask(strval_of("#.####"), strval_of("1.23456"), true)), "1.2300");
    // Once this reader is installed, number_style takes its precision from it. So 1.234567 rounds
    // at four places to 1.2346 instead of being cut to 1.23 first.
    format_context().sysvar = &four_decimals;
    EXPECT_EQ(number_style(true).precis, 4);
    EXPECT_EQ(str(fmt_number_mask(strval_of("#.####"), strval_of("1.234567"), true)), "1.2346");
}

TEST_F(FormatNumberTest, ErrorValuesPassThrough) {
    EXPECT_EQ(core::strval_error_of(fmt_number_mask(core::strval_error(146), strval_of("1"), true)), 146);
    EXPECT_EQ(core::strval_error_of(fmt_number_mask(strval_of("##"), core::strval_error(155), true)), 155);
    // Unformatting passes an error value through just as formatting does.
    EXPECT_EQ(core::strval_error_of(fmt_unformat(core::strval_error(150))), 150);
}

// The single input is the formatted text; the result is its unformatted form.
std::string unformat_case(const test::TableCase& c) { return str(fmt_unformat(strval_of(c.inputs[0]))); }

TEST_F(FormatNumberTest, UnformatWithTheDefaultLocale) {
    test::run_case_section("masks.cases", "unformat", 1, unformat_case);
}

TEST_F(FormatNumberTest, UnformatWithTheSpanishLocale) {
    // The whole section runs under the Spanish locale, so its cases read "," as the decimal point.
    use_spanish_locale();
    test::run_case_section("masks.cases", "unformat spanish", 1, unformat_case);
}

}  // namespace
}  // namespace vtl::expr
