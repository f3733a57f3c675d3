/*
 * Tests conversions between text and integers. text_to_int reads a yes-word as 1 and otherwise the
 * leading integer clamped to 16 bits, while text_leading_int clamps to the 64-bit range. The
 * int_to_text family writes decimal, base 2 to 36 and padded texts through the arena-backed
 * fixture. hex_to_int reads digits in a given base into 32 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

#include "core/arena.h"
#include "core/number_text.h"
#include "core_fixture.h"

namespace vtl::core {
namespace {

using NumberTextTest = test::CoreTest;
using test::str;

// A yes-word must be the whole text, so "SIX" and " si" fall through to integer reading and give
// 0. Leading spaces or tabs and one sign may come before the digits, but a space after the sign
// stops reading ("- 4" is 0). Results clamp, so 70000 gives 32767 and -99999 gives -32768.
TEST(TextToInt, YesWordsAreOneElseTheLeadingInteger) {
    struct Case {
        std::string_view text;
        std::int16_t expected;
    } cases[] = {
        {"si", 1},       {"YES", 1},      {"On", 1},      {"s", 1},      {"12abc", 12},  {"  -7x", -7},
        {"\t+3", 3},     {"abc", 0},      {"", 0},        {"- 4", 0},    {"SIX", 0},     {" si", 0},
        {"0012", 12},    {"32767", 32767}, {"70000", 32767}, {"-99999", -32768},
        {"99999999999999999999999", 32767},
    };
    for (const auto& c : cases) EXPECT_EQ(text_to_int(strval_of(c.text)), c.expected) << c.text;
    EXPECT_EQ(text_to_int(strval_error(150)), 0);
}

TEST(TextLeadingInt, SaturatesAtTheEndsOfTheRange) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(text_leading_int(strval_of("9223372036854775807")), kMax);
    // One past the maximum stays at the maximum rather than wrapping.
    EXPECT_EQ(text_leading_int(strval_of("9223372036854775808")), kMax);
    EXPECT_EQ(text_leading_int(strval_of("-9223372036854775808")), kMin);
    EXPECT_EQ(text_leading_int(strval_of("-99999999999999999999")), kMin);
    EXPECT_EQ(text_leading_int(strval_of("1234567890123")), 1234567890123);
}

TEST(TextIsYes, ComparesTheWholeTextInCapitals) {
    for (std::string_view yes : {"YES", "yes", "Si", "y", "S", "on"}) EXPECT_TRUE(text_is_yes(strval_of(yes))) << yes;
    // Trailing spaces are not trimmed, and byte 0xCD is not read as a capital 'I', so "S\xCD" is
    // not a yes-word.
    for (std::string_view no : {"", "NO", "SI ", "YE", "1", "O", "S\xCD"}) EXPECT_FALSE(text_is_yes(strval_of(no))) << no;
}

TEST_F(NumberTextTest, DecimalAndBaseTexts) {
    EXPECT_EQ(str(int_to_text(0)), "0");
    EXPECT_EQ(str(int_to_text(-32768)), "-32768");
    EXPECT_EQ(str(int_to_text(12345)), "12345");
    struct Case {
        std::int64_t value;
        int base;
        std::string_view expected;
    } cases[] = {
        {255, 16, "FF"},
        {-255, 2, "-11111111"},
        {0, 7, "0"},
        {35, 36, "Z"},
        {std::numeric_limits<std::int64_t>::min(), 10, "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::min(), 2, "-1000000000000000000000000000000000000000000000000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(int_to_text_base(c.value, c.base)), c.expected) << c.value << " " << c.base;
    // Bases outside 2..36 give the kBadBase error value.
    for (int base : {-2, 0, 1, 37, 100}) EXPECT_EQ(strval_error_of(int_to_text_base(10, base)), kBadBase) << base;
}

TEST_F(NumberTextTest, PaddedKeepsTheSignInFrontOfZeros) {
    struct Case {
        std::int32_t value;
        int width;
        char fill;
        std::string_view expected;
    } cases[] = {
        {5, 3, '0', "005"},  {-5, 4, '0', "-005"}, {-5, 4, ' ', "  -5"}, {123, 2, '*', "123"},
        {7, 0, '0', "7"},    {7, -3, '0', "7"},    {42, 5, '\xFF', "\xFF\xFF\xFF" "42"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(int_to_text_padded(c.value, c.width, c.fill)), c.expected) << c.value;
    // A width of kMaxText is allowed; one more gives kStringTooLong.
    EXPECT_EQ(int_to_text_padded(1, kMaxText, ' ').len, kMaxText);
    EXPECT_EQ(strval_error_of(int_to_text_padded(1, kMaxText + 1, ' ')), err::kStringTooLong);
}

// Digits are read only in lower case; any other byte counts as 0xFFFF, so "1F" is 1*16 + 0xFFFF.
// The result is 32-bit unsigned, so "100000000" (16^8) wraps to 0 and the empty text gives 0.
TEST(HexToInt, ReadsLowerCaseDigitsAndCountsOthersAs0xFFFF) {
    struct Case {
        std::string_view text;
        int base;
        std::uint32_t expected;
    } cases[] = {
        {"ff", 16, 255}, {"777", 8, 511}, {"10", 2, 2}, {"", 16, 0}, {"F", 16, 0xFFFF}, {"1F", 16, 16 + 0xFFFF},
        {"ffffffff", 16, 0xFFFFFFFFu}, {"100000000", 16, 0},   // wraps at 32 bits
    };
    for (const auto& c : cases) EXPECT_EQ(hex_to_int(strval_of(c.text), c.base), c.expected) << c.text;
}

}  // namespace
}  // namespace vtl::core
