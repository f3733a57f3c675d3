/*
 * Exercises tagged blocks. Every block records its tag and size, and a guard byte follows its
 * data. Free, append and resize check the tag, the pointer, the guard and the recorded size
 * against what the caller passes, and reject a block that fails these checks. The table holds 64
 * live blocks. core_stop reports a block left allocated and frees everything.
 */
#include <gtest/gtest.h>

#include "core/blocks.h"
#include "core/context.h"
#include "core_fixture.h"

namespace vtl::core {
namespace {

using BlockTest = test::CoreTest;

// Three bad frees leave the block allocated: a wrong tag gives 141, a pointer not from blk_alloc
// gives 154, and a damaged guard gives 180. Only the final, correct free lowers the live count.
TEST_F(BlockTest, FreeChecksPointerGuardAndTag) {
    const int live = blk_live_count();
    char* p = blk_alloc(BlockTag::ArrayData, 16, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(blk_live_count(), live + 1);
    EXPECT_EQ(blk_free(BlockTag::TypedArrays, p), 141);
    EXPECT_EQ(blk_live_count(), live + 1);
    char other;
    EXPECT_EQ(blk_free(BlockTag::ArrayData, &other), 154);
    // p[16] is the first byte past the 16 requested, which is where the guard sits.
    p[16] = 'X';  // overrun into the guard
    EXPECT_EQ(blk_free(BlockTag::ArrayData, p), 180);
    p[16] = 0;
    EXPECT_EQ(blk_free(BlockTag::ArrayData, p), 0);
    EXPECT_EQ(blk_live_count(), live);
}

// Writing 4 bytes at offset 4 of an 8-byte block fits. At offset 5 it would reach byte 9, so 168
// is returned. Resizing to 16 keeps the old bytes and makes room for offset 8.
TEST_F(BlockTest, AppendChecksTheRecordedSize) {
    char* p = blk_alloc(BlockTag::ArrayData, 8, 0);
    EXPECT_EQ(blk_append(BlockTag::ArrayData, p, 4, "abcd", 4), 0);
    EXPECT_EQ(blk_append(BlockTag::ArrayData, p, 5, "abcd", 4), 168);
    p = blk_resize(BlockTag::ArrayData, p, 8, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p + 4, 4), "abcd");
    EXPECT_EQ(blk_append(BlockTag::ArrayData, p, 8, "efgh", 4), 0);
    blk_free(BlockTag::ArrayData, p);
}

// The loop takes blocks until blk_alloc returns null, which happens at 64 live blocks. A refused
// allocation does not change the count.
TEST_F(BlockTest, AFullTableGivesNullAndKeepsTheLiveCount) {
    std::vector<char*> taken;
    while (char* p = blk_alloc(BlockTag::ArrayData, 1, 0)) taken.push_back(p);
    const int live = blk_live_count();
    EXPECT_EQ(blk_alloc(BlockTag::ArrayData, 1, 0), nullptr);
    EXPECT_EQ(blk_live_count(), live);
    EXPECT_EQ(live, 64);
    for (char* p : taken) blk_free(BlockTag::ArrayData, p);
}

// Uses no fixture, so it starts and stops the core itself. A clean stop returns 0. With one
// ArrayData block left, core_stop returns 10 and still brings the live count to 0.
TEST(CoreShutdown, AnswersTheTagOfALeftoverBlockAndFreesEverything) {
    core_configure(512, kKeepCapacity);
    ASSERT_EQ(core_start(), 0);
    EXPECT_EQ(core_stop(), 0);

    ASSERT_EQ(core_start(), 0);
    ASSERT_NE(blk_alloc(BlockTag::ArrayData, 32, 0), nullptr);
    EXPECT_EQ(core_stop(), 10);
    EXPECT_EQ(blk_live_count(), 0);
}

}  // namespace
}  // namespace vtl::core
