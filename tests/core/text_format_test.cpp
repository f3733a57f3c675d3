/*
 * Tests text_format, which fills printf-style directives from a span of FormatArg values into one
 * arena text no longer than a given capacity. The cases cover flags, width, precision, length
 * modifiers and conversions. They also cover directives that are copied as they stand and
 * arguments that are missing or are errors. Results over the capacity give kStringTooLong and
 * leave a pending error whose origin is FormatStrings. Bytes past the capacity are never touched,
 * and a successful call leaves exactly one arena result.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/arena.h"
#include "core/context.h"
#include "core/pending_error.h"
#include "core/text_format.h"
#include "core_fixture.h"

namespace vtl::core {
namespace {

using TextFormatTest = test::CoreTest;
using test::str;

// A '-' aligns left and a '0' pads with zeros after the sign. Precision sets the least number of
// digits for %d but cuts %s to that many bytes. Length modifiers change nothing in the output. %c
// takes a number as a byte value or takes the first byte of a text. %d on a text reads its leading
// digits, so "12abc" gives 12 and "x" gives 0. Bytes above 0x7F pass through untouched.
TEST_F(TextFormatTest, FillsDirectivesFromTheArgumentsInOrder) {
    struct Case {
        std::string_view format;
        std::vector<FormatArg> args;
        std::string_view expected;
    } cases[] = {
        {"%s y %s", {"uno", "dos"}, "uno y dos"},
        {"[%d]", {42}, "[42]"},
        {"[%5d][%-5d]", {42, 42}, "[   42][42   ]"},
        {"[%05d][%05i]", {-42, 7}, "[-0042][00007]"},
        {"[%.3d][%6.3d][%-06d]", {7, -7, 7}, "[007][  -007][7     ]"},
        {"%x %X %u", {255, 255, 7}, "ff FF 7"},
        {"%ld %lld %hd %hhd %lu", {1, 2, 3, 4, 5}, "1 2 3 4 5"},
        {"%c%c", {65, "xyz"}, "Ax"},
        {"100%%", {}, "100%"},
        {"[%5.2s][%-4s][%.0s]", {"abcdef", "ab", "abc"}, "[   ab][ab  ][]"},
        {"%s", {FormatArg(12)}, "12"},
        {"%s", {FormatArg(-3)}, "-3"},
        {"%d|%d|%d", {"si", "12abc", "x"}, "1|12|0"},
        {"Factura n\xBA %s de %s", {"A-7", "Jos\xE9"}, "Factura n\xBA A-7 de Jos\xE9"},
    };
    // A capacity of 200 is larger than any expected result, so only the directives decide the
    // output; on failure the format is streamed to name the case.
    for (const auto& c : cases)
        EXPECT_EQ(str(text_format(200, c.format, std::span<const FormatArg>(c.args))), c.expected) << c.format;
}

// A missing argument formats as empty text, but its width still pads it. Unknown conversions and
// %* are copied as they stand and use no argument, so the "a" goes to the following %s. An error
// argument prints as nothing.
TEST_F(TextFormatTest, OddFormatsNeverReadWhatTheyWereNotGiven) {
    struct Case {
        std::string_view format;
        std::vector<FormatArg> args;
        std::string_view expected;
    } cases[] = {
        {"%s-%d-%c-%x.", {}, "---."},   // missing arguments are empty texts
        {"[%4s]", {}, "[    ]"},
        {"%s %s %s", {"a"}, "a  "},
        {"%q %p %n %f", {"a"}, "%q %p %n %f"},   // copied as they stand, no argument used
        {"%*d %s", {"a"}, "%*d a"},
        {"50% %s", {"x"}, "50% x"},
        {"end %", {}, "end %"},
        {"%l", {}, "%l"},
        {"%s", {strval_error(150)}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(text_format(200, c.format, std::span<const FormatArg>(c.args))), c.expected) << c.format;
}

TEST_F(TextFormatTest, AResultOverTheCapacityIs146FromFormatStrings) {
    // The capacity is inclusive: five bytes fit a capacity of 5.
    EXPECT_EQ(str(text_format(5, "%s", {"abcde"})), "abcde");
    // The pending error is cleared first so that the checks below see only the error raised by the
    // next call.
    err_clear();
    EXPECT_EQ(strval_error_of(text_format(5, "%s", {"abcdef"})), err::kStringTooLong);
    EXPECT_EQ(err_pending().code, err::kStringTooLong);
    EXPECT_EQ(err_pending().origin, Origin::FormatStrings);
    err_clear();
    // A width too large to fit the capacity is refused the same way, not wrapped or truncated.
    EXPECT_EQ(strval_error_of(text_format(100, "%99999999999d", {1})), err::kStringTooLong);
    // Literal text counts against the capacity just as directive output does.
    EXPECT_EQ(strval_error_of(text_format(3, "abcd", {})), err::kStringTooLong);
    // A zero capacity with an empty format is an empty text, not an error.
    EXPECT_EQ(text_format(0, "", {}).len, 0);
}

TEST_F(TextFormatTest, NothingIsWrittenPastTheCapacity) {
    // The arena region starts filled with 0xFF; a capacity of 6 takes the
    // first 8 bytes of it, so the bytes from 6 on must stay as they were.
    const char* region = context().arena.top;
    // arena_push reports the current mark; finding it unchanged afterwards shows that the failed
    // call left no result behind.
    const ScratchMark mark = arena_push();
    EXPECT_EQ(strval_error_of(text_format(6, "%s%s", {"abcd", std::string_view(std::string(500, 'z'))})),
              err::kStringTooLong);
    EXPECT_EQ(arena_push(), mark);
    // The check runs up to byte 599, so it covers the bytes where the 500-byte second argument
    // would have been written.
    for (int i = 6; i < 600; ++i) ASSERT_EQ(static_cast<unsigned char>(region[i]), 0xFF) << i;
}

TEST_F(TextFormatTest, LeavesOneArenaResult) {
    const ScratchMark mark = arena_push();
    EXPECT_EQ(str(text_format(1000, "%s=%d", {"IVA", 21})), "IVA=21");
    // A successful call moves the mark by exactly one result.
    EXPECT_EQ(arena_push(), mark + 1);
    // The capacity is held to the longest text.
    EXPECT_EQ(text_format(100000, "%65535s", {"x"}).len, kMaxText);
    // One byte more than kMaxText is refused, although the capacity asked for would hold it.
    EXPECT_EQ(strval_error_of(text_format(100000, "%65536s", {"x"})), err::kStringTooLong);
}

}  // namespace
}  // namespace vtl::core
