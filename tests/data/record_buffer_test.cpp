// The record buffer: its parts, copies between them, clearing, the
// snapshot of a file's state, and files whose buffer is missing.
#include <gtest/gtest.h>

#include "data/data_fixture.h"
#include "data/context.h"
#include "data/navigation.h"

namespace vtl::data {
namespace {

// Every test here starts with the shop's files declared, but none of them opened.
class RecordBufferTest : public test::DataTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up before the shop can be declared.
        DataTest::SetUp();
        declare_shop();
    }
};

TEST_F(RecordBufferTest, PartsCopiesAndChanges) {
    ASSERT_EQ(dat_open(kLineas, 0), 2);
    set_working(kLineas, "A");
    // Lineas records are 20 bytes long, so "A" is padded with 19 blanks.
    EXPECT_EQ(working(kLineas), "A" + std::string(19, ' '));  // padded to L
    EXPECT_TRUE(dat_changed(kLineas));
    EXPECT_EQ(dat_copy_buffer(kLineas, CopyDirection::WorkingToSaved), 0);
    EXPECT_FALSE(dat_changed(kLineas));
    // Part 2 is the saved record: 25 bytes are cut to the first 20.
    ASSERT_EQ(dat_set_buffer(kLineas, 2, core::strval_of(std::string(25, 'S'))), 0);  // cut to L
    EXPECT_EQ(saved(kLineas), std::string(20, 'S'));
    EXPECT_EQ(dat_copy_buffer(kLineas, CopyDirection::SavedToWorking), 0);
    EXPECT_EQ(working(kLineas), std::string(20, 'S'));
    // Part 3 is the working record followed by the saved one, 20 + 20 = 40 bytes; part 4 is out of
    // bounds.
    EXPECT_EQ(test::str(dat_get_buffer(kLineas, 3)), std::string(40, 'S'));
    EXPECT_EQ(core::strval_error_of(dat_get_buffer(kLineas, 4)), core::err::kDataOutBound);

    // Clearing with true puts \x1B in the first byte and blanks the other 39.
    EXPECT_EQ(test::str(dat_clear(kLineas, true)), "\x1B" + std::string(39, ' '));
    EXPECT_EQ(test::str(dat_clear(kLineas, false)), std::string(40, ' '));
}

TEST_F(RecordBufferTest, ANeverOpenedFileHasNoBuffer) {
    EXPECT_EQ(core::strval_error_of(dat_get_buffer(kClientes, 1)), core::err::kFileNotInit);
    EXPECT_EQ(dat_set_buffer(kClientes, 1, core::strval_of("x")), core::err::kFileNotInit);
    EXPECT_EQ(core::strval_error_of(dat_clear(kClientes, false)), core::err::kFileNotInit);
    // The failure leaves the file's declared name as the error text.
    EXPECT_EQ(error_text(), "clientes");
    EXPECT_FALSE(dat_changed(kClientes));
}

TEST_F(RecordBufferTest, AStateSnapshotPutsPositionStatusAndBufferBack) {
    ASSERT_EQ(dat_open(kClientes, 0), 2);
    for (const char* code : {"000001", "000002", "000003"}) ASSERT_EQ(insert(kClientes, cliente(code)), 0);
    ASSERT_EQ(dat_find(kClientes, 2, core::strval_of(""), 0), 0);
    ASSERT_EQ(dat_move(kClientes, move_flag::kNext), 0);
    set_working(kClientes, cliente("000002", "editado"));
    // The snapshot is taken after a find on key 2 and a move to the next record, with an unsaved
    // edit in the working part.
    const DataFileState state = dat_save_state(kClientes);
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("9"), 0), 2);
    ASSERT_EQ(dat_move(kClientes, move_flag::kTop), 0);
    EXPECT_EQ(dat_restore_state(state), 0);
    EXPECT_EQ(working(kClientes), cliente("000002", "editado"));
    EXPECT_EQ(saved(kClientes), cliente("000002"));
    EXPECT_EQ(data_context().ctrl[kClientes - 1].current_key, 2);
    // Record number 1 starts at byte 1 × 36 = 36 of clientes.FD, which is where the rewrite below
    // lands.
    EXPECT_EQ(dat_record_number(kClientes), 1u);
    EXPECT_EQ(dat_rewrite(kClientes), 0);  // the buffer's record comes back with it
    EXPECT_EQ(dir.read("clientes.FD").substr(36, 36), cliente("000002", "editado"));
}

}  // namespace
}  // namespace vtl::data
