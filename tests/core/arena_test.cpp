/*
 * Exercises the scratch arena, a stack of string entries in one fixed region. arena_push reports
 * the current mark, and each new entry raises it by one. arena_release drops back to a mark.
 * Copy-out moves a result down so it sits right above a mark. The tests cover four-byte padding,
 * the limit of 512 entries, the rule at the region end, fill bytes, the concatenation limit,
 * ScratchScope clean-up and reading an eight-byte number. Every test runs on a core the fixture
 * starts with 512 entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/arena.h"
#include "core_fixture.h"

namespace vtl::core {
namespace {

using ArenaTest = test::CoreTest;
using test::str;

TEST(ArenaPad, RoundsUpToFour) {
    // Each pair is an input and its padded size. For example, 5 rounds up to 8 and 0 stays 0. The
    // last pair shows that 65535 becomes 65536 with no wrap inside 32 bits.
    const std::uint32_t cases[][2] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {65535, 65536}};
    for (auto& c : cases) EXPECT_EQ(pad4(c[0]), c[1]) << c[0];
}

// "keep" becomes the entry at mark, and everything built later lies above it.
TEST_F(ArenaTest, CopyOutLeavesOneEntryAboveTheMarkEvenWhenOverlapping) {
    const ScratchMark outer = arena_push();
    ASSERT_EQ(arena_copy_in(strval_of("keep")), 0);
    const ScratchMark mark = arena_push();
    ASSERT_EQ(arena_copy_in(strval_of("0123456789")), 0);
    // The 20 concatenated bytes are written above the copied ten. The destination of the copy-out
    // then starts where those ten began, so source and destination can overlap.
    ASSERT_EQ(arena_concat(arena_current(), strval_of("abcdefghij")), 0);
    const StrVal built = arena_current();
    const StrVal out = arena_copy_out(mark, built);
    EXPECT_EQ(str(out), "0123456789abcdefghij");
    // Only the result is left above the mark, as entry mark + 1.
    EXPECT_EQ(arena_push(), mark + 1);
    EXPECT_EQ(str(context().arena.entries[mark]), "keep");
    // The result sits right after the caller's string, 4-byte aligned.
    EXPECT_EQ(out.ptr, context().arena.entries[mark].ptr + pad4(4));
    // Releasing to outer also drops "keep", which leaves the arena as the test found it.
    arena_release(outer);
}

// An error value is not copied. Every entry above the mark is dropped, and the same error code
// comes back.
TEST_F(ArenaTest, CopyOutOfAnErrorReleasesAndPassesTheError) {
    const ScratchMark mark = arena_push();
    arena_copy_in(strval_of("scratch"));
    const StrVal out = arena_copy_out(mark, strval_error(147));
    EXPECT_EQ(strval_error_of(out), 147);
    EXPECT_EQ(arena_push(), mark);
}

// kNoMark, and a mark of 512 that is not below the current one, both return the current mark and
// leave the top untouched.
TEST_F(ArenaTest, ReleaseOfNoMarkChangesNothing) {
    arena_copy_in(strval_of("a"));
    const auto current = arena_push();
    const char* top = context().arena.top;
    EXPECT_EQ(arena_release(kNoMark), current);
    EXPECT_EQ(arena_release(512), current);
    EXPECT_EQ(context().arena.top, top);
}

// A zero-byte allocation still takes an entry, which is empty text, but it uses no region bytes.
TEST_F(ArenaTest, ZeroBytesAddsAnEntryWithoutMovingTheTop) {
    const char* top = context().arena.top;
    const auto before = arena_push();
    EXPECT_EQ(arena_alloc(0, 0), 0);
    EXPECT_EQ(arena_push(), before + 1);
    EXPECT_EQ(context().arena.top, top);
    EXPECT_EQ(arena_current().len, 0);
    EXPECT_TRUE(arena_current().is_text());
}

// Entry zero is always in use, so 511 one-byte allocations fill the 512 entries and the next one
// is refused with 145. After arena_release(0), a space check for up to 512 entries passes and 513
// fails.
TEST_F(ArenaTest, At512EntriesOnly511FitAboveEntryZero) {
    for (int i = 0; i < 511; ++i) ASSERT_EQ(arena_alloc(1, 'x'), 0) << i;
    EXPECT_EQ(arena_alloc(1, 'x'), 145);
    EXPECT_EQ(arena_check_space(2), 145);
    arena_release(0);
    EXPECT_EQ(arena_check_space(512), 0);
    EXPECT_EQ(arena_check_space(513), 145);
}

// With 65532-byte entries the loop runs 8 times: 524288 - 8*65532 leaves rest = 32. Taking rest -
// 8 = 24 leaves 8 bytes. An 8-byte request would end exactly at base + size, so it is refused and
// the top stays put. A 4-byte request still fits.
TEST_F(ArenaTest, AllocationReachingTheRegionEndFails) {
    const std::int32_t size = context().arena.size;
    ASSERT_EQ(size, 512 * 1024);
    // Fill all but 8 bytes with big entries, then try to take exactly the rest.
    std::int32_t used = 0;
    while (size - used > 65536 + 8) {
        ASSERT_EQ(arena_alloc(65532, 0xFF), 0);
        used += 65532;
    }
    const std::uint32_t rest = static_cast<std::uint32_t>(size - used);
    ASSERT_EQ(arena_alloc(rest - 8, 0xFF), 0);
    const char* top = context().arena.top;
    EXPECT_EQ(arena_alloc(8, 0), 145);   // would reach base + size exactly
    EXPECT_EQ(context().arena.top, top);
    EXPECT_EQ(arena_alloc(4, 0), 0);
    EXPECT_EQ(arena_free_space(), 0);
}

// A fill byte of 0xFF means the bytes are not written, so they keep whatever the region held.
TEST_F(ArenaTest, FillByteIsWrittenUnless0xFF) {
    ASSERT_EQ(arena_alloc(5, 'z'), 0);
    EXPECT_EQ(str(arena_current()), "zzzzz");
    char* p = arena_alloc_ptr(3, 0xFF);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<unsigned char>(p[0]), 0xFF);  // the region starts as 0xFF
}

// 40000 + 40000 bytes exceeds the text limit. The refusal adds no entry.
TEST_F(ArenaTest, ConcatOverTheTextLimitIsRefusedWithoutWriting) {
    ASSERT_EQ(arena_alloc(40000, 'a'), 0);
    const StrVal a = arena_current();
    const auto before = arena_push();
    EXPECT_EQ(arena_concat(a, a), 146);
    EXPECT_EQ(arena_push(), before);
    // An error as the left operand returns its own code. A null right operand gives 0xFFFF.
    EXPECT_EQ(arena_concat(strval_error(150), a), 150);
    EXPECT_EQ(arena_concat(a, StrVal{nullptr, 0}), 0xFFFF);
}

// Each referenced string is copied down in the order given and its StrVal is updated in place. The
// junk between them is dropped, leaving exactly two entries above the mark.
TEST_F(ArenaTest, CopyOutManyBringsEveryResultDownInOrder) {
    const ScratchMark mark = arena_push();
    StrVal a = arena_text("first");
    arena_text("junk junk junk");
    StrVal b = arena_text("second");
    StrVal* refs[] = {&a, &b};
    ASSERT_EQ(arena_copy_out_many(mark, refs), 0);
    EXPECT_EQ(str(a), "first");
    EXPECT_EQ(str(b), "second");
    EXPECT_EQ(arena_push(), mark + 2);
    EXPECT_EQ(a.ptr, context().arena.entries[mark + 1].ptr);
    EXPECT_EQ(b.ptr, context().arena.entries[mark + 2].ptr);
}

// ScratchScope takes a mark when it is built and releases to it when destroyed. copy_out keeps
// just its one result above that mark.
TEST_F(ArenaTest, ScopeReleasesOnEveryPathButTheHandedOutOne) {
    const ScratchMark before = arena_push();
    {
        ScratchScope scope;
        arena_text("temporary");
    }
    EXPECT_EQ(arena_push(), before);
    StrVal kept;
    {
        ScratchScope scope;
        arena_text("temporary");
        kept = scope.copy_out(arena_text("result"));
    }
    EXPECT_EQ(arena_push(), before + 1);
    EXPECT_EQ(str(kept), "result");
}

// An empty entry reads as 0, an 8-byte entry as the int64 held in its bytes, and a 3-byte text
// entry as -1.
TEST_F(ArenaTest, CurrentNumberReadsEightBytesOnly) {
    arena_alloc(0, 0);
    EXPECT_EQ(arena_current_number(), 0);
    const std::int64_t n = -123456789012;
    arena_copy_in(StrVal{reinterpret_cast<const char*>(&n), 8});
    EXPECT_EQ(arena_current_number(), n);
    arena_text("abc");
    EXPECT_EQ(arena_current_number(), -1);
}

}  // namespace
}  // namespace vtl::core
