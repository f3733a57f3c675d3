#include "expr/formatting/format_number.h"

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

constexpr NumberStyle kPlain{'.', ',', 2};
constexpr NumberStyle kSpanish{',', '.', 2};

class FormatNumberTest : public test::FormatTest {};

std::string format(std::string_view mask, std::string_view value, const NumberStyle& style = kPlain) {
    return str(fmt_number_mask_styled(strval_of(mask), strval_of(value), style));
}

struct MaskCase {
    const char* mask;
    const char* value;
    const char* shown;
};

// format(value, mask) is shown.
TEST_F(FormatNumberTest, NumbersThroughMasks) {
    const MaskCase cases[] = {
        {"###,##0.00", "1234.5", "  1,234.50"},
        {"###,##0.00", "-5.5", "     -5.50"},
        {"###,##0.00", ".5", "      0.50"},
        {"###,##0.00", "", "      0.00"},
        {"###,##0.00", "-1234", " -1,234.00"},
        {"###,##0.00", "-123456", "-123456.00"},    // no room for the separator: it becomes a digit
        {"####", "1.5", "   2"},
        {"####", "-1.5", "  -2"},
        {"####", "0", "   0"},
        {"####", "", "    "},
        {"##.##", "", "     "},                 // nothing to show: the point goes too
        {"00000", "42", "00042"},
        {"#.##", "1.255", "1.26"},              // read at two decimals, half away from zero
        {"#.##", "1.2", "1.20"},
        {"#,###", "1234", "1,234"},
        {"#,##0", "-1234", "-1234"},
        {"$ #,##0.00 EUR", "1234.5", "$ 1,234.50 EUR"},
        {"##0.00", "9.999", " 10.00"},
        {"###", "12 EUR", " 12"},               // trailing non-digits are cut
        {"###", "abc", "   "},
        {"#.##", "1.2345", "1.23"},
        {"NO MASK", "12", "NO MASK"},
    };
    for (const MaskCase& c : cases) EXPECT_EQ(format(c.mask, c.value), c.shown) << c.mask << " / " << c.value;
}

// When the integer positions are short, the commas become digit positions
// first, then the point moves right (losing decimals, rounding).
TEST_F(FormatNumberTest, ShortMasksMakeRoomBeforeGivingUp) {
    const MaskCase cases[] = {
        {"#,###", "12345", "12345"},
        {"##.##", "123.45", "123.5"},
        {"##.##", "1234.56", " 1235"},
        {"#,#.#", "1234", " 1234"},
        {"0.00", "9.999", "10.0"},      // rounding carried into a new digit
        {"#.##", "-.5", "-0.5"},        // the sign is never the digit that is lost
        {"###.##", "-.5", " -0.50"},
    };
    for (const MaskCase& c : cases) EXPECT_EQ(format(c.mask, c.value), c.shown) << c.mask << " / " << c.value;
}

TEST_F(FormatNumberTest, AMaskTooNarrowShowsStarsAndSaysSo) {
    const MaskCase cases[] = {
        {"##", "123", "**"},
        {"#", "-5", "*"},
        {"$ ##,#", "12345", "******"},
        {"#.#", "1234", "***"},
    };
    for (const MaskCase& c : cases) {
        MaskFit fit = MaskFit::Fits;
        const auto shown = fmt_number_mask_styled(strval_of(c.mask), strval_of(c.value), kPlain, &fit);
        EXPECT_EQ(str(shown), c.shown) << c.mask << " / " << c.value;
        EXPECT_EQ(fit, MaskFit::TooNarrow) << c.mask << " / " << c.value;
    }
    MaskFit fit = MaskFit::TooNarrow;
    fmt_number_mask_styled(strval_of("###"), strval_of("123"), kPlain, &fit);
    EXPECT_EQ(fit, MaskFit::Fits);
}

TEST_F(FormatNumberTest, SeparatorsFollowTheStyle) {
    EXPECT_EQ(format("###,##0.00", "1234.5", kSpanish), "  1.234,50");
    EXPECT_EQ(format("###,##0.00", ".5", kSpanish), "      0,50");

    use_spanish_locale();
    EXPECT_EQ(str(fmt_number_mask(strval_of("###,##0.00"), strval_of("1234.5"), false)), "  1.234,50");
    EXPECT_EQ(str(fmt_number_mask(strval_of("###,##0.00"), strval_of("1234.5"), true)), "  1,234.50");
}

std::int16_t four_decimals(int index) { return index == sysvar::kPrecis ? 4 : 0; }

TEST_F(FormatNumberTest, RoundingUsesTheCurrentNumberOfDecimals) {
    // At two decimals the value is 1.23 before the mask's four are filled.
    EXPECT_EQ(str(fmt_number_mask(strval_of("#.####"), strval_of("1.23456"), true)), "1.2300");
    format_context().sysvar = &four_decimals;
    EXPECT_EQ(number_style(true).precis, 4);
    EXPECT_EQ(str(fmt_number_mask(strval_of("#.####"), strval_of("1.234567"), true)), "1.2346");
}

TEST_F(FormatNumberTest, ErrorValuesPassThrough) {
    EXPECT_EQ(core::strval_error_of(fmt_number_mask(core::strval_error(146), strval_of("1"), true)), 146);
    EXPECT_EQ(core::strval_error_of(fmt_number_mask(strval_of("##"), core::strval_error(155), true)), 155);
    EXPECT_EQ(core::strval_error_of(fmt_unformat(core::strval_error(150))), 150);
}

struct UnformatCase {
    const char* typed;
    const char* number;
};

TEST_F(FormatNumberTest, UnformatWithTheDefaultLocale) {
    const UnformatCase cases[] = {
        {"0012.50", "12.50"},
        {"1,234.50", "1234.50"},    // group separators before the point are skipped
        {"1,234", "1"},             // without a point the separator ends the number
        {"  -12.5  ", "-12.5"},
        {"12-3", "12"},             // a late sign ends it too
        {"0.5", "0.5"},
        {"000", "0"},
        {"-007", "-007"},           // zeros after the sign stay
        {"5D3", "5D3"},
        {"12345678901234567890123", "12345678901234567890"},
        {"abc", ""},
        {"", ""},
    };
    for (const UnformatCase& c : cases) EXPECT_EQ(str(fmt_unformat(strval_of(c.typed))), c.number) << c.typed;
}

TEST_F(FormatNumberTest, UnformatWithTheSpanishLocale) {
    use_spanish_locale();
    const UnformatCase cases[] = {
        {"1234,50", "1234.50"},
        {"0,5", "0.5"},
        {"12.5", "12.5"},           // "." always passes as the point
        {"0.5", ".5"},              // "." is not this locale's separator, so the zero goes
        {"-3,25", "-3.25"},
        {"1.234,50", "1234.50"},    // group separators before the decimal comma are skipped
        {"-1.234.567,5", "-1234567.5"},
        {"1.234", "1.234"},         // without the comma "." is the point
    };
    for (const UnformatCase& c : cases) EXPECT_EQ(str(fmt_unformat(strval_of(c.typed))), c.number) << c.typed;
}

}  // namespace
}  // namespace vtl::expr
