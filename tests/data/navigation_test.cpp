// Moves over the current key's list and the record count: each move's
// status, position and what the buffer holds afterwards.
#include <gtest/gtest.h>

#include "data/data_fixture.h"
#include "data/context.h"
#include "data/navigation.h"

namespace vtl::data {
namespace {

// The codes are inserted out of order, so record numbers (000020 is 0, 000010 is 1, 000030 is 2)
// differ from key order.
class NavigationTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
        ASSERT_EQ(dat_open(kClientes, 0), 2);
        for (const char* code : {"000020", "000010", "000030"}) ASSERT_EQ(insert(kClientes, cliente(code)), 0);
    }
};

TEST_F(NavigationTest, MovesTable) {
    using namespace move_flag;
    // A blank buffer is 36 spaces, one customer record wide.
    const std::string blank(36, ' ');
    struct Case {
        const char* what;
        std::uint8_t flags;
        int status;
        const char* code;  // the working record's code afterwards; "" for a blank buffer
    };
    // Each line starts where the line before left the file.
    const Case cases[] = {
        {"top", kTop, 0, "000010"},
        {"previous before the start", kPrevious, 1, ""},
        {"previous before the start, near", kPrevious | kNear, 1, "000010"},
        {"next", kNext, 0, "000020"},
        {"stay", 0x00, 0, "000020"},
        {"bottom", kBottom, 0, "000030"},
        {"next past the end", kNext, 2, ""},
        {"stay on the last entry", 0x40, 0, "000030"},
        {"next past the end, near", kNext | kNear, 2, ""},
        {"previous", kPrevious, 0, "000020"},
        {"clear", kClear | kNext, 3, ""},
        {"clear does not move", 0x00, 0, "000020"},
    };
    // The cases share one file position, so reordering or removing a line changes what later lines
    // expect.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dat_move(kClientes, c.flags), c.status);
        // The status kept in the file's control block must equal the returned one.
        EXPECT_EQ(data_context().ctrl[kClientes - 1].status, c.status);
        EXPECT_EQ(working(kClientes), *c.code ? cliente(c.code) : blank);
    }
}

TEST_F(NavigationTest, AnEmptyFileIsAtItsEnd) {
    ASSERT_EQ(dat_open(kLineas, 0), 2);
    for (std::uint8_t flags : {move_flag::kTop, move_flag::kBottom, move_flag::kNext, move_flag::kPrevious})
        EXPECT_EQ(dat_move(kLineas, flags), 2);
    // A near find on the empty file also answers 2 and leaves no record number.
    EXPECT_EQ(dat_find(kLineas, 1, core::strval_of(""), find_flag::kNear), 2);
    EXPECT_EQ(dat_record_number(kLineas), kNoRecord);
    EXPECT_EQ(dat_status(kLineas), 2);
    // The customers file is unaffected by the other file's state, and a closed file reports status
    // 2.
    EXPECT_EQ(dat_move(kClientes, move_flag::kTop), 0);
    EXPECT_EQ(dat_status(kClientes), 0);
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dat_status(kClientes), 2);  // closed
    EXPECT_FALSE(dat_is_open(kClientes));
    EXPECT_TRUE(dat_is_open(kLineas));
}

TEST_F(NavigationTest, CountingTakesRecordsNotBelowABlankAndMovesNothing) {
    // A key below " " (a control byte) is not counted.
    ASSERT_EQ(insert(kClientes, cliente("\x01" "00000")), 0);
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000020"), 0), 0);
    std::uint32_t count = 0;
    EXPECT_EQ(dat_record_count(kClientes, count), 0);
    EXPECT_EQ(count, 3u);
    // The count keeps both buffer and position: next still moves from 000020 to 000030.
    EXPECT_EQ(working(kClientes), cliente("000020"));
    EXPECT_EQ(dat_move(kClientes, move_flag::kNext), 0);
    EXPECT_EQ(working(kClientes), cliente("000030"));
    // Lines was never opened in this test, so the count is refused.
    EXPECT_EQ(dat_record_count(kLineas, count), core::err::kFileNotInit);
}

TEST_F(NavigationTest, FindKeepsOrChangesTheCurrentKey) {
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000020"), 0), 0);
    // kKeepKey searches key 1, kept from the previous find; 000030 was inserted third, so it is
    // record 2.
    EXPECT_EQ(dat_find(kClientes, kKeepKey, core::strval_of("000030"), 0), 0);
    EXPECT_EQ(dat_record_number(kClientes), 2u);
    // cliente leaves the city blank, so an empty value matches exactly on key 2.
    EXPECT_EQ(dat_find(kClientes, 2, core::strval_of(""), 0), 0);  // every city is blank
    EXPECT_EQ(data_context().ctrl[kClientes - 1].current_key, 2);
    // Key 0 is outside the declared keys.
    EXPECT_EQ(dat_find(kClientes, 0, core::strval_of(""), 0), core::err::kDataOutBound);
}

}  // namespace
}  // namespace vtl::data
