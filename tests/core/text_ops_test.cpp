/*
 * Tests the text operations on StrVal values. Slicing operations (sub, trim, unquote, bracketed,
 * and literal when nothing changes) return views into their input, and points_into tells such a
 * view from a copy. Builders copy their result into the arena: upper, lower, concat, join,
 * key_value, repeat, put, replace, the byte filters, wrap and quote. Around these are the ASCII
 * and cp1252 case tables, unsigned bytewise comparison, the limits at kMaxText, and the rule that
 * an error input comes back as the same error with nothing left on the arena.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/arena.h"
#include "core/pending_error.h"
#include "core/text_ops.h"
#include "core_fixture.h"

namespace vtl::core {
namespace {

using namespace std::literals;
using TextOpsTest = test::CoreTest;
using test::str;

// True when the bytes of part lie within those of whole. An empty part that points at the end of
// whole also counts as inside.
bool points_into(StrVal part, StrVal whole) { return part.ptr >= whole.ptr && part.ptr + part.len <= whole.ptr + whole.len; }

// The start is zero-based, and a start at or past the length gives empty text, as does a negative
// count. A negative start counts back from the end and then takes the rest whatever the count: -2
// with a count of 1 gives "ef". A start further back than the length takes the whole text, even
// with a count of 0.
TEST(TextSub, ClampsToTheTextAndANegativeStartTakesTheRest) {
    struct Case {
        int start, n;
        std::string_view expected;
    } cases[] = {
        {0, 3, "abc"}, {2, 2, "cd"}, {4, 10, "ef"}, {6, 1, ""}, {9, 1, ""},
        {1, -1, ""},   {-2, 1, "ef"}, {-9, 1, "abcdef"}, {-6, 0, "abcdef"},
    };
    const StrVal text = strval_of("abcdef");
    for (const auto& c : cases) {
        const StrVal out = text_sub(text, c.start, c.n);
        EXPECT_EQ(str(out), c.expected) << c.start << "," << c.n;
        // Every result, empty ones included, is a view into the input.
        EXPECT_TRUE(points_into(out, text));
    }
}

// Only spaces and tabs are trimmed. A newline stops the trim, so trailing trimming of "...\t \n "
// removes just the last space. text_trim_set trims the bytes of a given set instead.
TEST(TextTrim, RemovesBlanksAndTabsOnlyWithoutCopying) {
    const StrVal text = strval_of(" \t a b\t \n ");
    EXPECT_EQ(str(text_trim(text, kTrimLeading)), "a b\t \n ");
    EXPECT_EQ(str(text_trim(text, kTrimTrailing)), " \t a b\t \n");
    EXPECT_EQ(str(text_trim(text, kTrimBoth)), "a b\t \n");
    EXPECT_EQ(str(text_trim(strval_of(" \t "), kTrimBoth)), "");
    EXPECT_TRUE(points_into(text_trim(text, kTrimBoth), text));
    EXPECT_EQ(str(text_trim_set(strval_of("00120"), kTrimLeading, "0")), "120");
    EXPECT_EQ(str(text_trim_set(strval_of("*x*"), kTrimBoth, "*")), "x");
}

// The quotes are removed only when the first and last bytes are the same quote character and they
// are two different bytes. A lone quote, mismatched quotes or a leading blank leave the text as it
// is.
TEST(TextUnquote, NeedsTheSameQuoteAtBothEnds) {
    struct Case {
        std::string_view text, expected;
    } cases[] = {
        {"'ab'", "ab"}, {"\"ab\"", "ab"}, {"''", ""}, {"'ab\"", "'ab\""}, {"'", "'"}, {"ab", "ab"}, {" 'ab'", " 'ab'"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(text_unquote(strval_of(c.text))), c.expected) << c.text;
}

// Surrounding blanks are trimmed first. A quoted text is then unquoted and otherwise kept, and any
// other text is turned to capitals, cp1252 letters included. Mismatched quotes count as unquoted,
// so they stay and the letters between them become capitals.
TEST_F(TextOpsTest, LiteralUnquotesOrElseTurnsToCapitals) {
    struct Case {
        std::string_view text, expected;
    } cases[] = {
        {"  'ab' ", "ab"},
        {" ab ", "AB"},
        {"'ab\"", "'AB\""},
        {"\t\"x y\"", "x y"},
        {"ma\xF1" "ana", "MA\xD1" "ANA"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(str(text_literal(strval_of(c.text))), c.expected) << c.text;
    // Nothing to change: a view, no copy.
    const StrVal caps = strval_of(" AB1 ");
    // When turning to capitals changes nothing, the result is a view into the input rather than an
    // arena copy.
    EXPECT_TRUE(points_into(text_literal(caps), caps));
}

// Each pair is a lowercase byte and its capital in both tables: the ASCII letters, the cp1252
// accented range and the partners between 0x9A and 0x8A, 0x9C and 0x8C, 0x9E and 0x8E, and 0xFF
// and 0x9F.
TEST(CaseTable, ChangesAsciiAndCp1252LettersOnly) {
    struct Case {
        unsigned char lower, upper;
    } pairs[] = {{'a', 'A'}, {'z', 'Z'}, {0xF1, 0xD1}, {0xE0, 0xC0}, {0xFE, 0xDE},
                 {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
    for (const auto& p : pairs) {
        EXPECT_EQ(static_cast<unsigned char>(char_upper(static_cast<char>(p.lower))), p.upper) << int{p.lower};
        EXPECT_EQ(static_cast<unsigned char>(char_lower(static_cast<char>(p.upper))), p.lower) << int{p.upper};
    }
    // Signs and letters without a partner stay as they are.
    for (int c : {0xF7, 0xD7, 0xDF, 0xB5, int{'1'}, int{'@'}, int{'['}, 0x80}) {
        EXPECT_EQ(char_upper(static_cast<char>(c)), static_cast<char>(c)) << c;
        EXPECT_EQ(char_lower(static_cast<char>(c)), static_cast<char>(c)) << c;
    }
    // Every change can be undone by the other table.
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        if (char_upper(ch) != ch) {
            EXPECT_EQ(char_lower(char_upper(ch)), ch) << c;
        }
        if (char_lower(ch) != ch) {
            EXPECT_EQ(char_upper(char_lower(ch)), ch) << c;
        }
    }
}

TEST_F(TextOpsTest, UpperAndLowerCopyIntoTheArena) {
    const StrVal text = strval_of("Espa\xF1" "a 1\xE9");
    EXPECT_EQ(str(text_upper(text)), "ESPA\xD1" "A 1\xC9");
    EXPECT_EQ(str(text_lower(strval_of("\xC1RBOL Y \x8A"))), "\xE1rbol y \x9A");
    // The result is a fresh arena copy, not a view of the input.
    EXPECT_FALSE(points_into(text_upper(text), text));
}

// Bytes compare as unsigned, so 0xE9 sorts after 'z'. When one text is a prefix of the other, the
// shorter sorts first. Results are -1, 0 or 1, and swapping the operands negates them.
TEST(TextCompare, IsUnsignedBytewiseThenByLength) {
    struct Case {
        std::string_view a, b;
        int expected;
    } cases[] = {
        {"AB", "ABC", -1}, {"b", "B", 1}, {"AB", "AB", 0}, {"", "", 0}, {"\xE9", "z", 1}, {"abd", "abc", 1}, {"", "a", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_compare(strval_of(c.a), strval_of(c.b)), c.expected) << c.a << "|" << c.b;
        EXPECT_EQ(text_compare(strval_of(c.b), strval_of(c.a)), -c.expected) << c.b << "|" << c.a;
    }
}

// The separator is left out whenever either side is empty.
TEST_F(TextOpsTest, JoinLeavesTheSeparatorOutBesideAnEmptySide) {
    EXPECT_EQ(str(text_join(strval_of("a"), ", ", strval_of("b"))), "a, b");
    EXPECT_EQ(str(text_join(strval_of(""), ", ", strval_of("b"))), "b");
    EXPECT_EQ(str(text_join(strval_of("a"), ", ", strval_of(""))), "a");
    EXPECT_EQ(str(text_concat(strval_of("ab"), strval_of("cd"))), "abcd");
    EXPECT_EQ(str(text_key_value(strval_of("IVA"), strval_of("21"))), "IVA=21");
    // key_value refuses an empty key or an empty value with kNotHandled instead of building "=21"
    // or "IVA=".
    EXPECT_EQ(strval_error_of(text_key_value(strval_of(""), strval_of("21"))), err::kNotHandled);
    EXPECT_EQ(strval_error_of(text_key_value(strval_of("IVA"), strval_of(""))), err::kNotHandled);
}

TEST_F(TextOpsTest, RepeatStopsAtTheTextLimit) {
    EXPECT_EQ(str(text_repeat(strval_of("ab"), 3)), "ababab");
    // A count of zero or below gives an empty text, not an error.
    EXPECT_EQ(text_repeat(strval_of("ab"), 0).len, 0);
    EXPECT_EQ(text_repeat(strval_of("ab"), -4).len, 0);
    EXPECT_EQ(text_repeat(strval_of("x"), kMaxText).len, kMaxText);
    const std::string block(256, 'x');
    // 256 copies of 256 bytes make 65536 bytes, one past the limit.
    EXPECT_EQ(strval_error_of(text_repeat(strval_of(block), 256)), err::kStringTooLong);
    // A count whose product passes 32 bits is refused as well.
    EXPECT_EQ(strval_error_of(text_repeat(strval_of(block), 0x7FFFFFFF)), err::kStringTooLong);
}

// The piece overwrites bytes in place and never changes the length: past the end it is cut, so
// "XYZ" at 4 gives "abcdXY". A negative position counts from the end, one further back than the
// length clamps to 0, and a position at or past the length changes nothing.
TEST_F(TextOpsTest, PutOverwritesWithinTheText) {
    struct Case {
        int position;
        std::string_view piece, expected;
    } cases[] = {
        {0, "XY", "XYcdef"}, {4, "XYZ", "abcdXY"}, {-2, "X", "abcdXf"}, {-9, "X", "Xbcdef"}, {6, "X", "abcdef"}, {9, "X", "abcdef"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(text_put(strval_of("abcdef"), c.position, strval_of(c.piece))), c.expected) << c.position;
}

// Matches are found left to right and do not overlap, so "aaaa" gives "bb". Unless plain is set,
// text inside single quotes is skipped. A pattern that is itself a quote is searched plainly. An
// empty pattern changes nothing, and an empty replacement deletes every match.
TEST_F(TextOpsTest, ReplaceChangesEveryOccurrenceOutsideQuotes) {
    struct Case {
        std::string_view text, pattern, replacement;
        bool plain;
        std::string_view expected;
    } cases[] = {
        {"a.b.c", ".", "::", false, "a::b::c"},
        {"aaaa", "aa", "b", false, "bb"},
        {"x='a.b'.c", ".", ",", false, "x='a.b',c"},
        {"x='a.b'.c", ".", ",", true, "x='a,b',c"},
        {"it's 'x'", "'", "\"", false, "it\"s \"x\""},   // a lone quote is searched plainly
        {"abc", "", "X", false, "abc"},
        {"abc", "z", "X", false, "abc"},
        {"abcabc", "abc", "", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(text_replace(strval_of(c.text), strval_of(c.pattern), strval_of(c.replacement), c.plain)), c.expected)
            << c.text;
}

TEST_F(TextOpsTest, ReplaceRefusesAResultOverTheLimitAndRaisesStrConcat) {
    const std::string text(32768, 'a');
    // Same-length swaps keep 32768 bytes, well under the limit.
    EXPECT_EQ(text_replace(strval_of(text), strval_of("a"), strval_of("b"), true).len, 32768);
    // Exactly at the limit: 32767 x "bb" + "b".
    const std::string almost(32768, 'a');
    const StrVal at_limit = text_replace(strval_of(almost.substr(0, 32767)), strval_of("a"), strval_of("bb"), true);
    // 32767 matches grown to two bytes each give 65534 bytes, which still fits.
    EXPECT_EQ(at_limit.len, 65534);
    err_clear();
    // 32768 matches of two bytes each give 65536 bytes, over the limit. The result is
    // kReplaceFailed, and it is raised as pending with origin StrConcat.
    const StrVal over = text_replace(strval_of(text), strval_of("a"), strval_of("bb"), true);
    EXPECT_EQ(strval_error_of(over), kReplaceFailed);
    EXPECT_EQ(err_pending().code, kReplaceFailed);
    EXPECT_EQ(err_pending().origin, Origin::StrConcat);
}

TEST_F(TextOpsTest, CharacterFilters) {
    // Each byte of the first set becomes the byte at the same position in the second set, so '.'
    // and ',' swap in one pass.
    EXPECT_EQ(str(text_replace_chars(strval_of("1.234,5"), ".,", ",.")), "1,234.5");
    // A byte without a partner in the second set is left alone.
    EXPECT_EQ(str(text_replace_chars(strval_of("a-b_c"), "-_", "+")), "a+b_c");
    // keep_chars keeps only the bytes found in the set and gives empty text when none match.
    EXPECT_EQ(str(text_keep_chars(strval_of("B-12.345.678"), "0123456789")), "12345678");
    EXPECT_EQ(text_keep_chars(strval_of("abc"), "xyz").len, 0);
}

// The search begins at the first opener. '(' '[' '<' close with their partners, and other
// characters close with themselves. Nested pairs are counted, and an opener never closed gives
// empty text, as does a missing opener. A closer that comes before the opener is ignored. Unless
// plain is set, quoted spans are skipped, so a quoted ')' does not close; with plain set it does,
// giving "'".
TEST(TextBracketed, MatchesNestedPartners) {
    struct Case {
        std::string_view text;
        char open;
        bool plain;
        std::string_view expected;
    } cases[] = {
        {"f(a(b)c)d", '(', false, "a(b)c"},
        {"f(a(b)c", '(', false, ""},
        {"x)y(z)", '(', false, "z"},
        {"f(')'x)", '(', false, "')'x"},
        {"f(')'x)", '(', true, "'"},
        {"[a[b][c]]", '[', false, "a[b][c]"},
        {"<a>", '<', false, "a"},
        {"%ab%cd%", '%', false, "ab"},
        {"say 'hi there' now", '\'', false, "hi there"},
        {"abc", '(', false, ""},
        {"f(", '(', false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(str(text_bracketed(strval_of(c.text), c.open, c.plain)), c.expected) << c.text;
}

TEST_F(TextOpsTest, WrapAndQuote) {
    // Wrapping uses the same partners as text_bracketed: '(' closes with ')' and '%' closes with
    // itself.
    EXPECT_EQ(str(text_wrap(strval_of("x"), '(')), "(x)");
    EXPECT_EQ(str(text_wrap(strval_of("x"), '%')), "%x%");
    EXPECT_EQ(str(text_quote(strval_of("ab"), '\'')), "'ab'");
    // When the text holds the chosen quote, the other quote is used instead. When it holds both,
    // quoting is refused with kNotHandled.
    EXPECT_EQ(str(text_quote(strval_of("it's"), '\'')), "\"it's\"");
    EXPECT_EQ(str(text_quote(strval_of("say \"x\""), '"')), "'say \"x\"'");
    EXPECT_EQ(strval_error_of(text_quote(strval_of("it's \"x\""), '\'')), err::kNotHandled);
    // kMaxText - 1 bytes plus two quote bytes pass the limit.
    EXPECT_EQ(strval_error_of(text_quote(strval_of(std::string(kMaxText - 1, 'x')), '\'')), err::kStringTooLong);
}

// Each builder leaves exactly one arena result on success. Given an error input, it returns that
// same error code and leaves nothing on the arena.
TEST_F(TextOpsTest, BuildersLeaveOneArenaResultAndPassErrorsThrough) {
    const StrVal a = strval_of("ab");
    const std::function<StrVal(StrVal)> builders[] = {
        [](StrVal t) { return text_upper(t); },
        [](StrVal t) { return text_lower(t); },
        [&](StrVal t) { return text_concat(t, a); },
        [&](StrVal t) { return text_join(a, "-", t); },
        [&](StrVal t) { return text_key_value(t, a); },
        [](StrVal t) { return text_repeat(t, 2); },
        [&](StrVal t) { return text_put(t, 0, a); },
        [&](StrVal t) { return text_replace(t, a, a, false); },
        [](StrVal t) { return text_replace_chars(t, "a", "b"); },
        [](StrVal t) { return text_keep_chars(t, "a"); },
        [](StrVal t) { return text_wrap(t, '('); },
        [](StrVal t) { return text_quote(t, '\''); },
    };
    int i = 0;
    for (const auto& build : builders) {
        const ScratchMark mark = arena_push();
        EXPECT_TRUE(build(strval_of("abc")).is_text()) << i;
        EXPECT_EQ(arena_push(), mark + 1) << i;
        // Releasing back to the mark lets the error check below compare against the same starting
        // mark.
        arena_release(mark);
        EXPECT_EQ(strval_error_of(build(strval_error(150))), 150) << i;
        EXPECT_EQ(arena_push(), mark) << i;
        ++i;
    }
    const StrVal bad = strval_error(150);
    // The view operations also return an error input unchanged.
    for (StrVal v : {text_sub(bad, 0, 1), text_trim(bad, 3), text_unquote(bad), text_literal(bad), text_bracketed(bad, '(', false)})
        EXPECT_EQ(strval_error_of(v), 150);
}

}  // namespace
}  // namespace vtl::core
