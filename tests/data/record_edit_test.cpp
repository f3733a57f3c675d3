// Inserting, rewriting and deleting records: duplicate keys, where the
// position ends, the record the buffer holds, and what reaches the disk.
#include <gtest/gtest.h>

#include "data/data_fixture.h"
#include "data/file_ref.h"
#include "data/navigation.h"

namespace vtl::data {
namespace {

class RecordEditTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
        ASSERT_EQ(dat_open(kClientes, 0), 2);
        ASSERT_EQ(dat_open(kLineas, 0), 2);
        ASSERT_EQ(insert(kClientes, cliente("000001", "Ana", "Lugo")), 0);
        ASSERT_EQ(insert(kClientes, cliente("000002", "Luis", "Avila")), 0);
        ASSERT_EQ(insert(kClientes, cliente("000003", "Eva", "Soria")), 0);
    }
    static std::uint16_t status(int file) { return data_context().ctrl[file - 1].status; }
};

TEST_F(RecordEditTest, ADuplicateOfTheCurrentKeyAnswersSixAndStaysInserted) {
    // The check uses the current key: the city here.
    ASSERT_EQ(dat_find(kClientes, 2, core::strval_of("Lugo"), 0), 0);
    EXPECT_EQ(insert(kClientes, cliente("000004", "Otro", "Lugo")), 0);  // key 2 differs by code
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000001"), 0), 0);
    EXPECT_EQ(insert(kClientes, cliente("000001", "Copia", "Vigo")), 6);
    EXPECT_EQ(status(kClientes), 6);
    // Both are listed, the older first; the position is the new record's own entry.
    EXPECT_EQ(dat_record_number(kClientes), 4u);
    EXPECT_EQ(dat_find(kClientes, 1, core::strval_of("000001"), 0), 0);
    EXPECT_EQ(working(kClientes), cliente("000001", "Ana", "Lugo"));
    EXPECT_EQ(dat_move(kClientes, move_flag::kNext), 0);
    EXPECT_EQ(working(kClientes), cliente("000001", "Copia", "Vigo"));
}

TEST_F(RecordEditTest, LinesWithEqualKeysAreNoDuplicatesAndThePositionIsTheirOwn) {
    ASSERT_EQ(insert(kLineas, linea("F1", "1", "uno")), 0);
    ASSERT_EQ(insert(kLineas, linea("F1", "2", "dos")), 0);
    EXPECT_EQ(insert(kLineas, linea("F1", "1", "otra")), 0);
    EXPECT_EQ(dat_record_number(kLineas), 2u);
    EXPECT_EQ(dat_move(kLineas, move_flag::kPrevious), 0);
    EXPECT_EQ(working(kLineas), linea("F1", "1", "uno"));
    EXPECT_EQ(dat_move(kLineas, move_flag::kNext | move_flag::kNear), 0);
    EXPECT_EQ(working(kLineas), linea("F1", "1", "otra"));
}

TEST_F(RecordEditTest, RewriteMovesTheChangedKeysAndStaysOnItsRecord) {
    ASSERT_EQ(dat_find(kClientes, 2, core::strval_of("Avila"), 0), 0);  // 000002, first by city
    set_working(kClientes, cliente("000002", "Luis", "Zamora"));
    EXPECT_EQ(dat_rewrite(kClientes), 0);
    EXPECT_EQ(dat_record_number(kClientes), 1u);
    // The saved record keeps the old contents until the next read.
    EXPECT_EQ(saved(kClientes), cliente("000002", "Luis", "Avila"));
    EXPECT_EQ(dat_move(kClientes, move_flag::kPrevious), 0);
    EXPECT_EQ(working(kClientes), cliente("000003", "Eva", "Soria"));
    EXPECT_EQ(dat_move(kClientes, move_flag::kTop), 0);
    EXPECT_EQ(working(kClientes), cliente("000001", "Ana", "Lugo"));
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({}, {{0, 1, 2}, {0, 2, 1}}));
    EXPECT_EQ(dir.read("clientes.FD").substr(36, 36), cliente("000002", "Luis", "Zamora"));
}

TEST_F(RecordEditTest, AnUnchangedRewriteWritesNothing) {
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000002"), 0), 0);
    platform::os_fault_arm(platform::OsOp::Write, 1);  // any write would fail
    EXPECT_EQ(dat_rewrite(kClientes), 0);
}

TEST_F(RecordEditTest, RewriteAndDeleteActOnTheRecordTheBufferHolds) {
    // A find without reading moves the position but not the buffer: the
    // rewrite goes to the record read before, never to the one found.
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000001"), 0), 0);
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("00001"), 0), 2);
    set_working(kClientes, cliente("000001", "Ana Maria", "Lugo"));
    EXPECT_EQ(dat_rewrite(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.FD").substr(36, 36), cliente("000002", "Luis", "Avila"));
    EXPECT_EQ(dir.read("clientes.FD").substr(0, 36), cliente("000001", "Ana Maria", "Lugo"));

    // After NEW, or a move past the end, the buffer holds no record.
    struct Case {
        const char* what;
        std::uint8_t move;
    };
    for (const Case c : {Case{"new", move_flag::kClear}, Case{"past the end", move_flag::kBottom}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dat_move(kClientes, move_flag::kBottom), 0);
        if (c.move == move_flag::kBottom) ASSERT_EQ(dat_move(kClientes, move_flag::kNext), 2);
        else ASSERT_EQ(dat_move(kClientes, c.move), 3);
        set_working(kClientes, cliente("000003", "Nadie"));
        EXPECT_EQ(dat_rewrite(kClientes), 2);
        EXPECT_EQ(dat_delete(kClientes, 0), 2);
        EXPECT_EQ(status(kClientes), 2);
    }
    EXPECT_EQ(dir.read("clientes.FD").substr(72, 36), cliente("000003", "Eva", "Soria"));
}

TEST_F(RecordEditTest, DeleteMarksOnlyTheFirstByteAndRepositionsOnTheNext) {
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000002"), 0), 0);
    set_working(kClientes, cliente("000002", "Sin guardar", "X"));
    // The next record is the nearest to the deleted key: status 1.
    EXPECT_EQ(dat_delete(kClientes, kDeleteReposition), 1);
    EXPECT_EQ(working(kClientes), cliente("000003", "Eva", "Soria"));
    EXPECT_EQ(dir.read("clientes.FD").substr(36, 36), "\x1B" + cliente("000002", "Luis", "Avila").substr(1));
    // Deleting the last record: the search for its key ends past the end.
    ASSERT_EQ(dat_move(kClientes, move_flag::kBottom), 0);
    EXPECT_EQ(dat_delete(kClientes, kDeleteReposition), 2);
    ASSERT_EQ(dat_move(kClientes, move_flag::kTop), 0);
    EXPECT_EQ(dat_delete(kClientes, 0), 0);
    EXPECT_EQ(working(kClientes)[0], '\x1B');
    // A deleted record read again by number is no live record.
    ASSERT_EQ(dat_read_record(kClientes, 1, 3), 0);
    EXPECT_EQ(dat_delete(kClientes, 0), 2);
    EXPECT_EQ(dat_move(kClientes, move_flag::kTop), 2);
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({1, 2, 0}, {{}, {}}));
}

TEST_F(RecordEditTest, CheckNamesFileAndField) {
    struct Case {
        int file, field;
        core::ErrCode code;
        const char* text;
    };
    const Case cases[] = {
        {kClientes, 3, 0, ""},
        {kClientes, kNoField, 0, ""},
        {kClientes, 4, core::err::kDataOutBound, "(File:1, Field:4)"},
        {kLineas, 0, core::err::kDataOutBound, "(File:2, Field:0)"},
    };
    for (const Case& c : cases) {
        core::env_set(core::env::kEnvVar, core::env::kErrorText, core::strval_empty());
        EXPECT_EQ(dat_check(c.file, c.field), c.code);
        EXPECT_EQ(error_text(), c.text);
    }
    // No current file: a reference to it names no file.
    EXPECT_EQ(dat_check(0, 1), core::err::kDataOutBound);
}

}  // namespace
}  // namespace vtl::data
