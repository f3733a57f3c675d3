/*
 * Tests lookup in parameter strings holding NAME:value or NAME=value entries. param_find gives the
 * position and length of the raw value, and param_value returns that value, shaped by a flags
 * word. param_copy returns a copy in the arena. Only names starting the text or following the
 * separators shown in the tests count, and quoted stretches hide names.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "core/arena.h"
#include "core/params.h"
#include "core_fixture.h"

namespace vtl::core {
namespace {

using namespace std::literals;
using ParamsTest = test::CoreTest;
using test::str;

// Names are matched with their case ("edit:1" does not give EDIT), and a bare value ends at a
// space or "/". With flags 1 the value is unquoted. With flags 3 an unquoted value is also put in
// capitals ("mant" becomes "MANT"), while a quoted one is only unquoted.
TEST_F(ParamsTest, ValueFollowsTheLookupRules) {
    struct Case {
        std::string_view params, name;
        int flags;
        std::string_view expected;
    } cases[] = {
        {"CREATE:'a b' EDIT=2", "CREATE", 0, "'a b'"},
        {"CREATE:'a b' EDIT=2", "EDIT", 0, "2"},
        {"CREATE,EDIT:X/Y=1", "Y", 3, "1"},
        // A name counts only at the start or after ": &/", not after a comma.
        {"CREATE,EDIT:X/Y=1", "EDIT", 3, ""},
        {"A:1&EDIT:x y", "EDIT", 0, "x"},
        // NAME: anywhere wins over an earlier NAME=.
        {"EDIT=1 EDIT:2", "EDIT", 0, "2"},
        // NAME= is tried when no NAME: counts anywhere.
        {"XEDIT:1 EDIT=2", "EDIT", 0, "2"},
        // A name inside a quoted value is not found.
        {"T:'EDIT:9' EDIT=4", "EDIT", 0, "4"},
        {"A:EDIT:3", "EDIT", 0, "3"},
        {"edit:1", "EDIT", 0, ""},
        {"RUN:mant/INPUT:'lote.txt'", "RUN", 3, "MANT"},
        {"RUN:mant/INPUT:'lote.txt'", "INPUT", 3, "lote.txt"},
        {"RUN:mant/INPUT:'lote.txt'", "INPUT", 1, "lote.txt"},
        {"RUN:mant/INPUT:'lote.txt'", "RUN", 1, "mant"},
        {"RUN:mant/INPUT:'lote.txt'", "INPUT", 0, "'lote.txt'"},
        {"X:", "X", 0, ""},
        {"X:'a b", "X", 0, "'a b"},   // an unclosed quote runs to the end
        {"FD$:CLI COD%:7", "COD%", 0, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(param_value(strval_of(c.params), c.name, c.flags)), c.expected) << c.params << " / " << c.name;
}

TEST(Params, FindGivesThePositionAndLengthOfTheRawValue) {
    const StrVal params = strval_of("AB:123 C=4");
    // Positions count from 0: "AB:" puts the value at 3, and "C=" at 9 in "AB:123 C=4". "B" is not
    // found because it appears only inside "AB".
    const ParamSpan ab = param_find(params, "AB", 0);
    EXPECT_TRUE(ab.found);
    EXPECT_EQ(ab.pos, 3);
    EXPECT_EQ(ab.len, 3);
    const ParamSpan c = param_find(params, "C", 0);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.pos, 9);
    EXPECT_EQ(c.len, 1);
    EXPECT_FALSE(param_find(params, "D", 0).found);
    EXPECT_FALSE(param_find(params, "B", 0).found);
    EXPECT_FALSE(param_find(strval_error(150), "AB", 0).found);
}

TEST(Params, ByteZeroSeparatedStringsAreSearchedPlainly) {
    const StrVal params = strval_of("Q:'x\0EDIT:a b/c\0X=2'"sv);
    // With kParamNulSeparated a value runs to the next byte 0, so "a b/c" keeps its space and
    // slash, and "X=2'" keeps the closing quote.
    EXPECT_EQ(str(param_value(params, "EDIT", kParamNulSeparated)), "a b/c");
    EXPECT_EQ(str(param_value(params, "X", kParamNulSeparated)), "2'");
    // Only a byte 0 separates names here.
    EXPECT_FALSE(param_find(strval_of("A:1 EDIT:2"), "EDIT", kParamNulSeparated).found);
    // Without the flag the opening quote hides both names.
    EXPECT_FALSE(param_find(params, "EDIT", 0).found);
}

TEST_F(ParamsTest, CopyUnquotesUnlessTheNameHoldsAPercentSign) {
    const StrVal params = strval_of("NAME:'a b' N%:'7'");
    const ScratchMark mark = arena_push();
    // NAME's quoted value comes back unquoted and uses one arena entry. The quotes stay when the
    // name holds "%".
    const StrVal name = param_copy(params, "NAME");
    EXPECT_EQ(str(name), "a b");
    EXPECT_EQ(arena_push(), mark + 1);
    EXPECT_EQ(str(param_copy(params, "N%")), "'7'");
    // A name not present gives the kNullValue error from param_copy, whereas param_value gives an
    // empty text (see the check below).
    EXPECT_EQ(strval_error_of(param_copy(params, "OTHER")), err::kNullValue);
    EXPECT_EQ(strval_error_of(param_copy(strval_error(150), "NAME")), 150);
    EXPECT_EQ(strval_error_of(param_value(strval_error(150), "NAME", 0)), 150);
    EXPECT_TRUE(param_value(params, "OTHER", 3).is_text());
}

TEST(Params, AValueEndingAtTheLastByteOfTheLongestString) {
    // The text is exactly kMaxText bytes, so the value "1" sits at the last position, kMaxText-1.
    // Rewriting the tail to " X:" gives a name found with an empty value at the very end.
    std::string params(kMaxText - 3, ' ');
    params += "X:1";
    const ParamSpan x = param_find(strval_of(params), "X", 0);
    ASSERT_TRUE(x.found);
    EXPECT_EQ(x.pos, kMaxText - 1);
    EXPECT_EQ(x.len, 1);
    params.back() = ':';
    params[params.size() - 2] = 'X';
    params[params.size() - 3] = ' ';
    const ParamSpan empty = param_find(strval_of(params), "X", 0);
    ASSERT_TRUE(empty.found);
    EXPECT_EQ(empty.len, 0);
}

}  // namespace
}  // namespace vtl::core
