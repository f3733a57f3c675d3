/*
 * Tests the list helpers, which treat a string value as fields split by one separator byte, where
 * a separator inside a single-quoted stretch does not split. Field numbers start at one. Readers
 * such as list_field, list_count and list_index return views or numbers taken straight from the
 * list. list_set_field and list_to_array build their results in the scratch arena. The fixture
 * tests compare a fresh arena_push() with a mark taken before the call to check how many arena
 * entries each call leaves behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/arena.h"
#include "core/lists.h"
#include "core_fixture.h"

namespace vtl::core {
namespace {

using namespace std::literals;
using ListsTest = test::CoreTest;
using test::str;

// The quotes of a quoted field are kept in the result. Field 0, a negative field or one past the
// count gives an empty view. An empty field at either end, as in "A," or ",B", is also empty.
TEST(ListField, NumbersFieldsFromOneAndKeepsQuotedSeparators) {
    struct Case {
        std::string_view text;
        char sep;
        int n;
        std::string_view expected;
    } cases[] = {
        {"A,'B,C',D", ',', 2, "'B,C'"},
        {"A,'B,C',D", ',', 3, "D"},
        {"A,B", ',', 0, ""},
        {"A,B", ',', -1, ""},
        {"A,B", ',', 3, ""},
        {"A,", ',', 2, ""},
        {",B", ',', 1, ""},
        {"a'b,c", ',', 1, "a'b,c"},          // an unclosed quote hides the rest
        {"x:'a:b':y", ':', 3, "y"},
        {"A\0'B\0C"sv, '\0', 3, "C"},         // the byte 0 is searched plainly
        {"", ',', 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(str(list_field(strval_of(c.text), c.sep, c.n)), c.expected) << c.text << " " << c.n;
}

TEST(ListField, IsAViewIntoTheList) {
    const StrVal list = strval_of("AB,CD,EF");
    // In "AB,CD,EF" field 2 begins after "AB,", so its pointer is three bytes into the list itself
    // rather than a copy.
    EXPECT_EQ(list_field(list, ',', 2).ptr, list.ptr + 3);
}

// The empty text holds no fields. Any other text has one more field than it has unquoted
// separators, so "A," and "," both count 2.
TEST(ListCount, CountsSeparatorsOutsideQuotesPlusOne) {
    struct Case {
        std::string_view text;
        int expected;
    } cases[] = {
        {"", 0},
        {"A", 1},
        {"A,", 2},
        {",", 2},
        {"A,B,C", 3},
        {"A,'B,C',D", 3},
        {"a'b,c", 1},
        // A final separator counts even inside an unclosed quote; the field
        // it makes is empty.
        {"a'b,", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(list_count(strval_of(c.text), ','), c.expected) << c.text;
    EXPECT_EQ(list_field(strval_of("a'b,"), ',', 2).len, 0);
}

// A match must be a whole field with the same bytes, so "YE" is not taken as a prefix of "YES". An
// empty word matches the first empty field: the middle one in "A,,B", the trailing one in "A,B,".
TEST(ListIndex, IsExactAndCaseSensitive) {
    struct Case {
        std::string_view list, word;
        int expected;
    } cases[] = {
        {"YES,SI,Y,S,ON", "S", 4},
        {"YES,SI,Y,S,ON", "YE", 0},
        {"YES,SI,Y,S,ON", "si", 0},
        {"A,,B", "", 2},
        {"A,'B,C'", "'B,C'", 2},
        {"AB", "ABC", 0},
        {"A,B,", "", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(list_index(strval_of(c.list), strval_of(c.word), ','), c.expected) << c.word;
}

TEST(ListIndexCase, RetriesInCapitalsOrLowerCaseOnlyAfterTheWordAsGiven) {
    // list_index_case takes no separator; this list is split by byte 0, and its last field holds
    // byte 0xF1, whose capital the test expects to be 0xD1.
    const StrVal list = strval_of("Alta\0BAJA\0media\0ba\xF1o"sv);
    struct Case {
        std::string_view word;
        int mode;
        // The word is first tried as given ("Alta" finds 1 in either mode). Otherwise mode 1
        // retries it in capitals ("baja" finds "BAJA") and mode 0 retries it in lower case
        // ("MEDIA" finds "media"). "alta" in mode 1 fails both tries.
        int expected;
    } cases[] = {
        {"Alta", 1, 1},
        {"baja", 1, 2},
        {"baja", 0, 0},
        {"MEDIA", 0, 3},
        {"MEDIA", 1, 0},
        {"BA\xD1O", 0, 4},   // n with tilde changes case too
        {"alta", 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(list_index_case(list, strval_of(c.word), c.mode), c.expected) << c.word;
}

// A positive n replaces field n, padding with empty fields when it lies past the end ("A", 3 gives
// "A,,X"). n 0 appends a field, with no separator when the list is empty. A negative n deletes
// field -n together with one separator.
TEST_F(ListsTest, SetFieldReplacesExtendsAppendsAndDeletes) {
    struct Case {
        std::string_view list, text;
        int n;
        std::string_view expected;
    } cases[] = {
        {"A", "X", 3, "A,,X"},
        {"A", "X", 0, "A,X"},
        {"A,B,C", "X", 2, "A,X,C"},
        {"A,'B,C',D", "X", 2, "A,X,D"},
        {"A,", "X", 2, "A,X"},
        {"A,", "X", 0, "A,,X"},
        {"", "X", 0, "X"},
        {"", "X", 1, "X"},
        {"", "X", 3, ",,X"},
        {"A,B,C", "", -1, "B,C"},
        {"A,B,C", "", -2, "A,C"},
        {"A,B,C", "", -3, "A,B"},
        {"A", "", -1, ""},
        {"A,B", "", -5, "A,B"},   // a field that does not exist: unchanged
    };
    for (const auto& c : cases) {
        // Each case releases back to its own mark, so every case starts from the same arena depth
        // and the check below sees only this call's entries.
        const ScratchMark mark = arena_push();
        const StrVal out = list_set_field(strval_of(c.list), strval_of(c.text), ',', c.n);
        EXPECT_EQ(str(out), c.expected) << c.list << " " << c.n;
        EXPECT_EQ(arena_push(), mark + 1) << "one arena result";
        arena_release(mark);
    }
}

TEST_F(ListsTest, SetFieldRefusesAListOverTheTextLimit) {
    // Appending "Y" to kMaxText-2 bytes adds a separator and one byte, exactly kMaxText, which is
    // allowed; "YZ" would need one more byte. Field 70000 of "A" needs 69999 separators, more than
    // the limit.
    const std::string big(kMaxText - 2, 'x');
    EXPECT_EQ(list_set_field(strval_of(big), strval_of("Y"), ',', 0).len, kMaxText);
    EXPECT_EQ(strval_error_of(list_set_field(strval_of(big), strval_of("YZ"), ',', 0)), err::kStringTooLong);
    EXPECT_EQ(strval_error_of(list_set_field(strval_of("A"), strval_of("X"), ',', 70000)), err::kStringTooLong);
}

TEST_F(ListsTest, ToArrayGivesOneViewPerFieldAndGetIsOneBased) {
    // Five fields: the quoted one keeps its comma, ",," gives an empty third field and the
    // trailing comma an empty fifth.
    const StrVal list = strval_of("uno,'dos,tres',,cuatro,");
    std::span<StrVal> items;
    // The return is the field count, and items is pointed at an array of that many views placed in
    // arena memory, hence the alignment check.
    ASSERT_EQ(list_to_array(list, ',', items), 5);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(items.data()) % alignof(StrVal), 0u);
    const std::string_view expected[] = {"uno", "'dos,tres'", "", "cuatro", ""};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(str(list_array_get(items, i)), expected[i - 1]);
    // Indexes outside 1..size give an empty text value, not an error value.
    EXPECT_EQ(list_array_get(items, 0).len, 0);
    EXPECT_EQ(list_array_get(items, 6).len, 0);
    EXPECT_TRUE(list_array_get(items, 6).is_text());
}

TEST_F(ListsTest, ToArrayRefusesWhatCannotBeHeldAndPassesErrors) {
    std::span<StrVal> items;
    // An error list gives the negated error code as the count, and items stays empty.
    EXPECT_EQ(list_to_array(strval_of(""), ',', items), 0);
    EXPECT_EQ(list_to_array(strval_error(150), ',', items), -150);
    EXPECT_TRUE(items.empty());
    // 8000 fields need more than one arena entry can hold.
    const std::string many(7999, ',');
    const ScratchMark mark = arena_push();
    // The failure is reported as the negated kStringTooLong; the check after it shows nothing was
    // left in the arena.
    EXPECT_EQ(list_to_array(strval_of(many), ',', items), -static_cast<int>(err::kStringTooLong));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(arena_push(), mark);
}

TEST(ListLengths, MeasureFieldsAfterUnquoting) {
    // Both quote kinds are removed before measuring, so "'d'" measures 1 and "\"efgh\"" measures
    // 4; an empty field gives a minimum of 0.
    EXPECT_EQ(list_min_len(strval_of("abc,'d',efgh"), ','), 1);
    EXPECT_EQ(list_max_len(strval_of("abc,'d',\"efgh\""), ','), 4);
    EXPECT_EQ(list_min_len(strval_of("abc,,d"), ','), 0);
    EXPECT_EQ(list_min_len(strval_of(""), ','), 0);
    EXPECT_EQ(list_max_len(strval_of(""), ','), 0);
}

TEST_F(ListsTest, FieldIntReadsTheFieldAsANormalisedLiteral) {
    // The fields read as: "7"; " ' 12 ' " trimmed and unquoted to 12; yes-word "si" as 1; "x" as
    // 0; "'on'" unquoted to a yes-word, 1; and the leading integer of "-3kg", -3. Field 7 does not
    // exist and reads 0.
    const StrVal list = strval_of("7, ' 12 ' ,si,x,'on',-3kg");
    const std::int16_t expected[] = {7, 12, 1, 0, 1, -3, 0};
    const ScratchMark mark = arena_push();
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(list_field_int(list, ',', n), expected[n - 1]) << n;
    // Reading fields as integers leaves no arena entries behind.
    EXPECT_EQ(arena_push(), mark);
}

TEST(ListRangeIndex, FindsTheFirstRangeHoldingTheValue) {
    // Both ends of a range count, a single number matches only itself, spaces around "-" are
    // allowed, and the empty fourth field matches nothing, not even 0.
    const StrVal list = strval_of("1-5,10,20-30,,8 - 9");
    struct Case {
        std::int64_t value;
        int expected;
    } cases[] = {{1, 1}, {5, 1}, {3, 1}, {10, 2}, {20, 3}, {30, 3}, {6, 0}, {31, 0}, {8, 5}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(list_range_index(list, c.value), c.expected) << c.value;
    // Low is before the first "-", high after the last one.
    EXPECT_EQ(list_range_index(strval_of("2-x-4"), 3), 1);
    // The value is compared in 64 bits: 10^12 lies outside 100-200 but inside 1-9999999999999.
    EXPECT_EQ(list_range_index(strval_of("100-200"), 1000000000000), 0);
    EXPECT_EQ(list_range_index(strval_of("1-9999999999999"), 1000000000000), 1);
}

TEST_F(ListsTest, AnErrorValuePassesStraightThrough) {
    // list_field and list_set_field return the same error code whichever argument carries it; the
    // counting and searching calls answer 0.
    const StrVal bad = strval_error(150);
    std::span<StrVal> items;
    EXPECT_EQ(strval_error_of(list_field(bad, ',', 1)), 150);
    EXPECT_EQ(strval_error_of(list_set_field(bad, strval_of("X"), ',', 1)), 150);
    EXPECT_EQ(strval_error_of(list_set_field(strval_of("A"), bad, ',', 1)), 150);
    EXPECT_EQ(list_count(bad, ','), 0);
    EXPECT_EQ(list_index(bad, strval_of("A"), ','), 0);
    EXPECT_EQ(list_index(strval_of("A"), bad, ','), 0);
    EXPECT_EQ(list_range_index(bad, 0), 0);
}

}  // namespace
}  // namespace vtl::core
