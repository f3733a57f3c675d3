#include "expr/formatting/format_mask.h"

#include <gtest/gtest.h>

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

std::string mask(std::string_view m, std::string_view value, int flags) {
    return str(fmt_mask(strval_of(m), strval_of(value), flags));
}

struct Case {
    const char* mask;
    const char* value;
    int flags;
    const char* shown;
};

// mask(value, flags) is shown, with the default locale.
TEST_F(FormatMaskTest, KindAndFlagsChooseTheFormatting) {
    const Case cases[] = {
        {"\\\\-\\\\", "ABCD", kMaskText, "AB-CD"},
        {"(\\\\\\) \\\\\\-\\\\\\\\", "9155551234", kMaskText, "(915) 555-1234"},
        {"\\\\", "ABCD", kMaskText, "AB"},
        {"\\\\\\\\", "AB", kMaskText, "AB  "},
        {"\\    \\", "ABCDEFGH", kMaskText, "ABCDEF"},     // blanks between backslashes are positions
        {"?\?-?\?", "ABCDE", kMaskText, "AB-DE"},            // "?" first: the character at the same position
        {"\\?-\\?", "ABCD", kMaskText, "AB-CD"},           // "\" first: "?" takes the next character
        {"0??", "XYZ", kMaskText, "0YZ"},
        {"ABC", "x", kMaskAuto, "ABC"},                    // nothing special: the mask itself
        {"'#'\\\\", "xy", kMaskAuto, "'#'xy"},             // a quoted "#" does not make the kind
        {"###,##0.00", "1234.5", kMaskAuto, "  1,234.50"},
        {"###,##0.00", "1234.5", kMaskNumericPlain, "  1,234.50"},
        {"###,##0.00", "", kMaskAuto, "      0.00"},
        {"###,##0.00", "ABC", kMaskAuto, "###,##0.00"},    // not a number and no text positions
        {"###,##0.00", "ABC", kMaskNumericPlain, "      0.00"},
        {"##-\\\\", "AB", kMaskAuto, "##-AB"},             // "#" kind, text value, a text position
        {"#\\#", "12", kMaskText, "#1#"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mask(c.mask, c.value, c.flags), c.shown) << c.mask << " / " << c.value << " / " << c.flags;
}

TEST_F(FormatMaskTest, AutoUsesTheLocaleSeparatorsAndPlainDoesNot) {
    use_spanish_locale();
    EXPECT_EQ(mask("###,##0.00", "1234.5", kMaskAuto), "  1.234,50");
    EXPECT_EQ(mask("###,##0.00", "1234.5", kMaskNumericPlain), "  1,234.50");
}

TEST_F(FormatMaskTest, DefaultMasksByTypeAndWidth) {
    const struct {
        char type;
        int width;
        const char* mask;
    } cases[] = {
        {'2', 7, "####.##"}, {'A', 3, "\\\\\\"}, {'B', 2, "\\\\"}, {'D', 8, "\\\\\\\\\\\\\\\\"},
        {'N', 5, "#####"},   {'1', 2, ".#"},     {'9', 5, "#####"},  // no room for the point
        {'C', 4, ""},        {'F', 8, ""},       {'2', 0, ""},       {'n', 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(fmt_default_mask(c.type, c.width, true)), c.mask) << c.type << c.width;
}

TEST_F(FormatMaskTest, DefaultMaskForPeopleShowsTheLocalePoint) {
    use_spanish_locale();
    EXPECT_EQ(str(fmt_default_mask('2', 7, false)), "####,##");
    EXPECT_EQ(str(fmt_default_mask('2', 7, true)), "####.##");
}

TEST_F(FormatMaskTest, MaskFromAFieldsTypeAndWidth) {
    const struct {
        const char* field;
        const char* mask;
    } cases[] = {
        {"N10", "##########"},
        {"27", "####.##"},
        {"A5", "\\\\\\\\\\"},
        {"C5", ""},
        {"", ""},
        {"###,##0,.2", "###,##0.00"},
        {"#####0,.2", "#####0.00"},
        {"###,###,.1", "####,###.#"},  // "#" before ",." makes "#" decimals
        {"###,##0,.2 EUR", "###,##0.00 EUR"},
        {"0,.5", "0,.5"},              // too short for five decimals: left as written
        {"##0.00", "##0.00"},
        {"###,.", "###,."},            // no count: unchanged
        {"\\\\\\", "\\\\\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(fmt_mask_of_field(strval_of(c.field))), c.mask) << c.field;
}

TEST_F(FormatMaskTest, MaskParametersChooseTheDecimals) {
    ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kMaskParms, strval_of("2,3,0")), 0);
    EXPECT_EQ(str(fmt_mask_of_field(strval_of("###,##0,.1"))), "##,##0.000");
    // No decimals, no point: the mask stays whole numbers.
    EXPECT_EQ(str(fmt_mask_of_field(strval_of("###,##0,.2"))), "##,###,##0");
    EXPECT_EQ(mask(str(fmt_mask_of_field(strval_of("###,##0,.2"))), "1234567.5", kMaskNumericPlain), " 1,234,568");
}

TEST_F(FormatMaskTest, FieldMaskAndMaskTogether) {
    EXPECT_EQ(mask(str(fmt_mask_of_field(strval_of("###,##0,.2"))), "1234.5", kMaskNumericPlain), "  1,234.50");
    EXPECT_EQ(mask(str(fmt_mask_of_field(strval_of("27"))), "3.14159", kMaskAuto), "   3.14");
}

TEST_F(FormatMaskTest, ErrorValuesPassThrough) {
    EXPECT_EQ(core::strval_error_of(fmt_mask(core::strval_error(146), strval_of("x"), 0)), 146);
    EXPECT_EQ(core::strval_error_of(fmt_mask(strval_of("\\"), core::strval_error(150), 0)), 150);
    EXPECT_EQ(core::strval_error_of(fmt_mask_of_field(core::strval_error(147))), 147);
}

}  // namespace
}  // namespace vtl::expr
