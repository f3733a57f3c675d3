/*
 * Tests the search helpers, which return 16-bit positions and kNotFound when nothing matches. Each
 * takes a flag: false skips single- and double-quoted stretches, and true searches plainly. An
 * error value given as text or word is never matched.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "core/search.h"

namespace vtl::core {
namespace {

using namespace std::literals;

constexpr std::uint16_t N = kNotFound;

// Searching starts at from, and a start at or past the end finds nothing. In "\"'\" '" the quoted
// search skips the double-quoted stretch holding a single quote and finds the one at 4, while the
// plain search finds 1.
TEST(FindChar, SkipsQuotedStretchesUnlessPlain) {
    struct Case {
        std::string_view text;
        std::uint16_t from;
        char c;
        std::uint16_t quoted, plain;
    } cases[] = {
        {"a,b", 0, ',', 1, 1},
        {"a,b,c", 2, ',', 3, 3},
        {"'a,b',c", 0, ',', 5, 2},
        {"\"it's\",x", 0, ',', 6, 6},     // a quote of the other kind is ordinary text
        {"a'b,c", 0, ',', N, 3},          // an unclosed quote hides the rest
        {"'x'y'z,w", 0, ',', N, 6},       // the third quote opens a new stretch
        {"x 'a' y", 0, '\'', 2, 2},       // a quote sought is found where it opens
        {"\"'\" '", 0, '\'', 4, 1},
        {"abc", 3, 'c', N, N},
        {"abc", 200, 'a', N, N},
        {"", 0, ',', N, N},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_char(strval_of(c.text), c.from, c.c, false), c.quoted) << c.text;
        EXPECT_EQ(find_char(strval_of(c.text), c.from, c.c, true), c.plain) << c.text;
    }
}

TEST(FindAny, GivesTheSmallestPositionOfAnyByteOfTheSet) {
    // Quote-aware, the ';' at 4 lies inside 'c;' so the ',' at 7 is the first; plainly the ';' at
    // 4 is the first.
    EXPECT_EQ(find_any(strval_of("ab'c;'d,e;"), ";,", false), 7);
    EXPECT_EQ(find_any(strval_of("ab'c;'d,e;"), ";,", true), 4);
    EXPECT_EQ(find_any(strval_of("abc"), ";,", false), N);
    EXPECT_EQ(find_any_from(strval_of("a;b;c"), 2, ";", false), 3);
}

// In "A'B'" the word "A'B" is found at 0 because its first byte opens no quote, even though its
// later bytes do.
TEST(FindWord, OnlyTheFirstByteOfACandidateMustLieOutsideQuotes) {
    struct Case {
        std::string_view text, word;
        std::uint16_t quoted, plain;
    } cases[] = {
        {"x 'AB' AB", "AB", 7, 3},
        {"A'B'", "A'B", 0, 0},
        {"AAB", "AB", 1, 1},
        {"ABA", "ABAB", N, N},   // a candidate running past the end
        {"abc", "", N, N},       // the empty word is never found
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_word(strval_of(c.text), strval_of(c.word), false), c.quoted) << c.text;
        EXPECT_EQ(find_word(strval_of(c.text), strval_of(c.word), true), c.plain) << c.text;
    }
}

TEST(FindLastChar, GivesTheLastOccurrenceOutsideQuotes) {
    // Quote-aware, the commas inside 'c,d' are skipped, so 3 is the last; plainly it is 6.
    EXPECT_EQ(find_last_char(strval_of("a,b,'c,d'"), ',', false), 3);
    EXPECT_EQ(find_last_char(strval_of("a,b,'c,d'"), ',', true), 6);
    EXPECT_EQ(find_last_char(strval_of("abc"), ',', true), N);
    EXPECT_EQ(find_last_char(strval_of("abc,"), ',', false), 3);
}

TEST(CountWord, CountsNonOverlappingOccurrences) {
    // After a match, counting resumes past it, so "aaaa" holds 2 and "aaa" holds 1. In "x='a=b'=y"
    // the quote-aware count skips the "=" inside quotes.
    EXPECT_EQ(count_word(strval_of("aaaa"), strval_of("aa"), true), 2);
    EXPECT_EQ(count_word(strval_of("aaa"), strval_of("aa"), true), 1);
    EXPECT_EQ(count_word(strval_of("x='a=b'=y"), strval_of("="), false), 2);
    EXPECT_EQ(count_word(strval_of("x='a=b'=y"), strval_of("="), true), 3);
    EXPECT_EQ(count_word(strval_of("abc"), strval_of(""), true), 0);
}

TEST(Search, AnErrorValueIsNeverSearched) {
    const StrVal bad = strval_error(150);
    EXPECT_EQ(find_char(bad, 0, 'a', true), N);
    EXPECT_EQ(find_any(bad, "a", false), N);
    EXPECT_EQ(find_word(bad, strval_of("a"), false), N);
    EXPECT_EQ(find_last_char(bad, 'a', false), N);
    EXPECT_EQ(count_word(bad, strval_of("a"), false), 0);
    EXPECT_EQ(find_word(strval_of("abc"), bad, false), N);
}

TEST(Search, PositionsReachTheLastByteOfTheLongestText) {
    std::string text(kMaxText, 'x');
    text.back() = ',';
    // The last byte's position is returned as a position, not as kNotFound.
    EXPECT_EQ(find_char(strval_of(text), 0, ',', false), kMaxText - 1);
    EXPECT_EQ(find_last_char(strval_of(text), ',', true), kMaxText - 1);
    EXPECT_EQ(count_word(strval_of(text), strval_of(","), false), 1);
}

}  // namespace
}  // namespace vtl::core
