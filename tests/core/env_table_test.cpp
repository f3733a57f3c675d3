/*
 * Exercises the environment table. String slots are grouped by section and their bytes are stored
 * back to back, so changing one value moves the bytes of every later slot. The table refuses a
 * total that reaches kEnvStringBudget, more than 2047 slots in use, a section of 39 or more, and a
 * slot of 2048 or more, each time recording a pending error. Sections 30 to 38 act as stacks or
 * queues. The error-text slot has its own append and trimming rules, and a hook table sits
 * alongside.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/env_table.h"
#include "core/hooks.h"
#include "core/pending_error.h"
#include "core_fixture.h"

namespace vtl::core {
namespace {

using EnvTest = test::CoreTest;
using test::str;

StrVal sv(std::string_view s) { return strval_of(s); }

TEST(EnvLimits, StringBudgetIsWhatTheArraysLeave) { EXPECT_EQ(kEnvStringBudget, 61361u); }

// Setting slot 3 of empty section 5 creates slots 0 to 2 as empty text, so the count becomes 4.
// Sections 6 and 7 were stored first but keep their values. A slot past the count reads as empty
// text, not as an error.
TEST_F(EnvTest, SetPastTheCountCreatesEmptySlotsAndLaterSectionsKeepTheirs) {
    ASSERT_EQ(env_set(7, 0, sv("seven")), 0);
    ASSERT_EQ(env_set(6, 1, sv("six")), 0);
    ASSERT_EQ(env_set(5, 3, sv("x")), 0);
    EXPECT_EQ(env_count(5), 4);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(str(env_get(5, s)), "") << s;
    EXPECT_EQ(str(env_get(5, 3)), "x");
    EXPECT_EQ(str(env_get(6, 1)), "six");
    EXPECT_EQ(str(env_get(7, 0)), "seven");
    EXPECT_EQ(str(env_get(5, 10)), "");
    EXPECT_TRUE(env_get(5, 10).is_text());
}

// Bytes used are 4 + 4 + 4 = 12. Growing slot 0 to 10 gives 18. Emptying it gives 8 and keeps the
// count at 2, since an empty value still occupies its slot.
TEST_F(EnvTest, GrowingAndEmptyingAValueMovesLaterBytes) {
    env_set(3, 0, sv("abcd"));
    env_set(3, 1, sv("tail"));
    env_set(4, 0, sv("next"));
    ASSERT_EQ(env_set(3, 0, sv("0123456789")), 0);
    EXPECT_EQ(env_bytes_used(), 18);
    EXPECT_EQ(str(env_get(3, 1)), "tail");
    EXPECT_EQ(str(env_get(4, 0)), "next");
    ASSERT_EQ(env_set(3, 0, strval_empty()), 0);
    EXPECT_EQ(env_count(3), 2);
    EXPECT_EQ(env_bytes_used(), 8);
    EXPECT_EQ(str(env_get(3, 1)), "tail");
}

// Deleting slot 1 moves "c" down into it. Deleting a slot past the count, or in an empty section,
// returns 0 and changes nothing.
TEST_F(EnvTest, DeleteMovesLaterSlotsDownAndIgnoresSlotsPastTheCount) {
    env_set(7, 0, sv("a"));
    env_set(7, 1, sv("b"));
    env_set(7, 2, sv("c"));
    env_set(8, 0, sv("other"));
    ASSERT_EQ(env_delete(7, 1), 0);
    EXPECT_EQ(env_count(7), 2);
    EXPECT_EQ(str(env_get(7, 1)), "c");
    EXPECT_EQ(str(env_get(8, 0)), "other");
    EXPECT_EQ(env_delete(7, 5), 0);
    EXPECT_EQ(env_count(7), 2);
    EXPECT_EQ(env_delete(20, 0), 0);
}

// After pushing "a" then "b", sections 37 and 38 show "a" on top and sections 31 and 35 show "b".
// Two pops empty each section, so the count across all stacks ends at 0.
TEST_F(EnvTest, StacksTakeTheLastSlotAndQueuesTheFirst) {
    struct Case {
        int section;
        const char* top_after_pushes;
        const char* top_after_pop;
    };
    const Case cases[] = {{37, "a", "b"}, {38, "a", "b"}, {31, "b", "a"}, {35, "b", "a"}};
    for (const Case& c : cases) {
        env_push(c.section, sv("a"));
        env_push(c.section, sv("b"));
        EXPECT_EQ(str(env_top(c.section)), c.top_after_pushes) << c.section;
        env_pop(c.section);
        EXPECT_EQ(str(env_top(c.section)), c.top_after_pop) << c.section;
        env_pop(c.section);
    }
    EXPECT_EQ(env_count(kEnvAllStacks), 0);
}

// kEnvAllStacks counts across sections: 3 in section 30 plus 1 in section 37 makes 4. Popping
// returns the last pushed value, and truncating to 1 keeps the first.
TEST_F(EnvTest, PopValueCopiesTheTopIntoTheArenaAndTruncateStopsAtN) {
    env_push(30, sv("one"));
    env_push(30, sv("two"));
    env_push(30, sv("three"));
    env_push(37, sv("q"));
    EXPECT_EQ(env_count(kEnvAllStacks), 4);
    EXPECT_EQ(str(env_pop_value(30)), "three");
    env_truncate(30, 1);
    EXPECT_EQ(env_count(30), 1);
    EXPECT_EQ(str(env_top(30)), "one");
}

// Setting slot 2046 of section 0 creates 2047 slots, which is the most allowed. The next slot is
// refused with 159, while the pending error records 156 from StringAssign, and section 1 stays
// empty.
TEST_F(EnvTest, SlotLimitRefusesThe2048thSlot) {
    ASSERT_EQ(env_set(0, 2046, sv("")), 0);  // 2047 slots in use
    EXPECT_EQ(env_slots_used(), 2047);
    EXPECT_EQ(env_set(1, 0, sv("x")), 159);
    EXPECT_EQ(err_pending().code, 156);
    EXPECT_EQ(err_pending().origin, Origin::StringAssign);
    EXPECT_EQ(env_count(1), 0);
}

// A section of 39 or a slot of 2048 is refused with 159, recorded as coming from DynStrings.
TEST_F(EnvTest, IndexRefusalRecordsDynStrings) {
    EXPECT_EQ(env_set(39, 0, sv("x")), 159);
    EXPECT_EQ(err_pending().code, 159);
    EXPECT_EQ(err_pending().origin, Origin::DynStrings);
    err_clear();
    EXPECT_EQ(env_set(0, 2048, sv("x")), 159);
    EXPECT_EQ(err_pending().origin, Origin::DynStrings);
}

// 60000 + (budget - 60001) bytes leaves the total at budget - 1. One more byte would make it equal
// to the budget, and that is refused. Emptying slot 1 frees room again.
TEST_F(EnvTest, ByteBudgetIsStrict) {
    std::string big(60000, 'a');
    ASSERT_EQ(env_set(2, 0, sv(big)), 0);
    std::string rest(kEnvStringBudget - 60000 - 1, 'b');
    ASSERT_EQ(env_set(2, 1, sv(rest)), 0);
    EXPECT_EQ(env_set(2, 2, sv("c")), 159);
    EXPECT_EQ(env_bytes_used(), kEnvStringBudget - 1);
    EXPECT_EQ(env_set(2, 1, sv("")), 0);
    EXPECT_EQ(env_set(2, 2, sv("c")), 0);
}

// An error value returns its code and leaves the old value in place.
TEST_F(EnvTest, StoringAnErrorValueStoresNothing) {
    env_set(4, 0, sv("old"));
    EXPECT_EQ(env_set(4, 0, strval_error(147)), 147);
    EXPECT_EQ(str(env_get(4, 0)), "old");
}

// The value passed in points into table storage that the set itself moves, so it must be copied
// before any bytes shift.
TEST_F(EnvTest, AValueFromTheTableItselfIsCopiedFirst) {
    env_set(1, 0, sv("abcdef"));
    env_set(1, 1, sv("tail"));
    ASSERT_EQ(env_set(1, 0, env_get(1, 1)), 0);
    EXPECT_EQ(str(env_get(1, 0)), "tail");
    ASSERT_EQ(env_set(1, 2, env_get(1, 0)), 0);
    EXPECT_EQ(str(env_get(1, 2)), "tail");
}

// Each old line is 26 bytes, so 100 lines plus "last" makes 2604 bytes. Appending keeps whole
// lines from the start within 1024 bytes, drops the later ones including "last", then adds CR LF
// and "NEW". The code passed in, 140, is returned.
TEST_F(EnvTest, ErrorTextAppendCutsTheMostRecentLinesFirst) {
    std::string old;
    for (int i = 0; i < 100; ++i) old += "line " + std::to_string(100 + i) + " of the old text\r\n";
    old += "last";
    ASSERT_GT(old.size(), 2000u);
    env_set_error_text(0, sv(old), false);
    EXPECT_EQ(env_set_error_text(140, sv("NEW"), true), 140);
    const std::string now = str(env_get(env::kEnvVar, env::kErrorText));
    EXPECT_TRUE(now.starts_with("line 100 of the old text\r\n"));
    EXPECT_TRUE(now.ends_with("\r\nNEW"));
    EXPECT_LE(now.size(), 1024u + 2 + 3);
    EXPECT_EQ(now.find("last"), std::string::npos);
}

// With no line break, the old text is cut to exactly its first 1024 bytes before the append.
// Passing false replaces the whole text.
TEST_F(EnvTest, ErrorTextWithoutLineBreaksKeepsItsFirst1024Bytes) {
    env_set_error_text(0, sv(std::string(3000, 'x')), false);
    env_set_error_text(0, sv("y"), true);
    const std::string now = str(env_get(env::kEnvVar, env::kErrorText));
    EXPECT_EQ(now, std::string(1024, 'x') + "\r\ny");
    env_set_error_text(0, sv("fresh"), false);
    EXPECT_EQ(str(env_get(env::kEnvVar, env::kErrorText)), "fresh");
}

// A line equal to the last line already present is not appended again. The same line after a
// different one is appended.
TEST_F(EnvTest, ErrorTextTakesEachLineOnceInARow) {
    env_set_error_text(0, sv("_$(20;-1)"), false);
    env_set_error_text(0, sv("_$(20;-1)"), true);
    EXPECT_EQ(str(env_get(env::kEnvVar, env::kErrorText)), "_$(20;-1)");
    env_set_error_text(0, sv("A"), true);
    env_set_error_text(0, sv("_$(20;-1)"), true);
    EXPECT_EQ(str(env_get(env::kEnvVar, env::kErrorText)), "_$(20;-1)\r\nA\r\n_$(20;-1)");
}

void some_hook() {}

// hook_set returns the slot number on success. Slot 25 lies above the table: setting it gives 255
// and reading it gives null. A slot never set also reads as null.
TEST_F(EnvTest, HookSlotsAboveTheTableAreRefused) {
    EXPECT_EQ(hook_set(&some_hook, 24), 24);
    EXPECT_EQ(hook_get(24), &some_hook);
    EXPECT_EQ(hook_set(&some_hook, 25), 255);
    EXPECT_EQ(hook_get(25), nullptr);
    EXPECT_EQ(hook_get(3), nullptr);
}

}  // namespace
}  // namespace vtl::core
