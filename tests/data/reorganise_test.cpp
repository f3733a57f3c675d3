// Reorganisation: deleted records go, the others are renumbered in data
// file order, and a failure never loses the old data file: the copy it
// leaves is the source of the next run, and readers read it meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file_service.h"
#include "data/data_fixture.h"
#include "data/file_names.h"
#include "data/lock_file.h"
#include "data/file_ref.h"
#include "data/index_check.h"
#include "data/navigation.h"
#include "data/reorganise.h"
#include "shell/messages/error_log.h"

namespace vtl::data {
namespace {

class ReorganiseTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
    }
};

TEST_F(ReorganiseTest, DeletedRecordsGoAndTheRestAreRenumberedInFileOrder) {
    // Three records, the first deleted; the index is lost altogether.
    dir.make_file("clientes.FD", "\x1B" + cliente("000001").substr(1) + cliente("000003", "", "Avila") +
                                     cliente("000002", "", "Lugo"));
    dir.make_file("clientes.DIR", "garbage");
    auto progress = [](std::uint32_t total, core::StrVal key) -> core::ErrCode {
        return total == 3 && key.len == 6 ? 0 : 126;
    };
    EXPECT_EQ(dat_reorganise(kClientes, progress), 0);
    EXPECT_EQ(dir.listing(), "clientes.DIR,clientes.FD");
    EXPECT_EQ(dir.read("clientes.FD"), cliente("000003", "", "Avila") + cliente("000002", "", "Lugo"));
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({}, {{1, 0}, {0, 1}}));
}

TEST_F(ReorganiseTest, AFailureKeepsTheCopyAndTheNextRunResumesFromIt) {
    const std::string data = "\x1B" + cliente("000009").substr(1) + cliente("000002") + cliente("000001");
    dir.make_file("clientes.FD", data);
    // The second record insert cannot be written.
    core::file_fault_arm(core::FileCall::Write, 2);
    EXPECT_EQ(dat_reorganise(kClientes, nullptr), core::err::kWriteError);
    core::file_fault_clear();
    EXPECT_EQ(dir.read("clientes.TMP"), data);
    EXPECT_FALSE(dir.exists("clientes.lock"));
    // The copy is the source of the next run, never replaced by the data
    // file that run left half filled.
    EXPECT_EQ(dat_reorganise(kClientes, nullptr), 0);
    EXPECT_FALSE(dir.exists("clientes.TMP"));
    EXPECT_EQ(dir.read("clientes.FD"), cliente("000002") + cliente("000001"));
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({}, {{1, 0}, {1, 0}}));
}

TEST_F(ReorganiseTest, APartialLastRecordOfTheCopyIsSkippedWithAWarning) {
    dir.make_file("clientes.FD", cliente("000001") + "partial");
    EXPECT_EQ(dat_reorganise(kClientes, nullptr), 0);
    EXPECT_EQ(dir.read("clientes.FD"), cliente("000001"));
    EXPECT_FALSE(dir.exists("clientes.TMP"));
    EXPECT_NE(dir.read(shell::error_log_name()).find("Registro incompleto al final de " + dir.runtime("clientes.TMP")),
              std::string::npos);
}

TEST_F(ReorganiseTest, ALeftoverCopyIsReadByReadersAndFinishedByTheNextWriter) {
    // A run stopped after two of three live records reached the new pair.
    const std::string copy = cliente("000003") + "\x1B" + cliente("000009").substr(1) + cliente("000001") +
                             cliente("000002");
    dir.make_file("clientes.TMP", copy);
    dir.make_file("clientes.FD", cliente("000003") + cliente("000001"));
    dir.make_file("clientes.DIR", index_bytes({}, {{1, 0}, {1, 0}}));
    // A reader gets every record from the copy and writes nothing.
    ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
    std::string codes;
    for (ErrCode s = 0; s == 0; s = dat_move(kClientes, move_flag::kNext)) codes += working(kClientes).substr(0, 6) + ",";
    EXPECT_EQ(codes, "000001,000002,000003,");
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.TMP"), copy);
    EXPECT_EQ(dir.read("clientes.FD"), cliente("000003") + cliente("000001"));
    // A writer finishes the reorganisation before it opens.
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    EXPECT_EQ(working(kClientes), cliente("000001"));
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_FALSE(dir.exists("clientes.TMP"));
    EXPECT_EQ(dir.read("clientes.FD"), cliente("000003") + cliente("000001") + cliente("000002"));
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({}, {{1, 2, 0}, {1, 2, 0}}));
}

TEST_F(ReorganiseTest, ADataFileLargerThanTheCopyIsNotEmptied) {
    dir.make_file("clientes.TMP", cliente("000001"));
    dir.make_file("clientes.FD", cliente("000001") + cliente("000002"));
    EXPECT_EQ(dat_reorganise(kClientes, nullptr), core::err::kFileExists);
    EXPECT_EQ(error_text(), dir.runtime("clientes.TMP"));
    EXPECT_EQ(dat_open(kClientes, 0), core::err::kFileExists);
    EXPECT_FALSE(dir.exists("clientes.DIR"));
    EXPECT_FALSE(dir.exists("clientes.lock"));
    EXPECT_EQ(dir.read("clientes.TMP"), cliente("000001"));
    EXPECT_EQ(dir.read("clientes.FD"), cliente("000001") + cliente("000002"));
}

TEST_F(ReorganiseTest, AnotherHoldersLockStopsItBeforeAnythingMoves) {
    dir.make_file("clientes.FD", cliente("000001"));
    int held = kNoLockHeld;  // a living holder keeps its lock file locked
    ASSERT_EQ(lock_take(dat_lock_path(kClientes), held), 0);
    EXPECT_EQ(dat_reorganise(kClientes, nullptr), core::err::kPermissionDenied);
    EXPECT_EQ(dir.listing(), "clientes.FD,clientes.lock");
    lock_release(dat_lock_path(kClientes), held);
}

TEST_F(ReorganiseTest, AnOpenFileIsClosedFirstAndLeftClosed) {
    ASSERT_EQ(dat_open(kClientes, open_mode::kExclusive), 2);
    ASSERT_EQ(insert(kClientes, cliente("000002")), 0);
    ASSERT_EQ(insert(kClientes, cliente("000001")), 0);
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000002"), 0), 0);
    ASSERT_EQ(dat_delete(kClientes, 0), 0);
    EXPECT_EQ(dat_reorganise(kClientes, nullptr), 0);
    EXPECT_EQ(dir.read("clientes.FD"), cliente("000001"));
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({}, {{0}, {0}}));
    EXPECT_FALSE(dir.exists("clientes.lock"));
    EXPECT_EQ(dat_move(kClientes, move_flag::kTop), core::err::kFileNotInit);
}

TEST_F(ReorganiseTest, EachFailingFileCallIsReportedAndLosesNothing) {
    // Live 000003, 000001 and 000002 among two deleted records.
    const std::string data = cliente("000003") + "\x1B" + cliente("000008").substr(1) + cliente("000001") +
                             cliente("000002") + "\x1B" + cliente("000009").substr(1);
    const core::FileCall kinds[] = {core::FileCall::Open,   core::FileCall::Read,   core::FileCall::Write,
                                    core::FileCall::Sync,   core::FileCall::Rename, core::FileCall::Remove,
                                    core::FileCall::Lock};
    for (core::FileCall kind : kinds) {
        for (std::uint32_t nth = 1;; ++nth) {
            SCOPED_TRACE("call kind " + std::to_string(static_cast<int>(kind)) + ", call " + std::to_string(nth));
            for (const char* name : {"clientes.FD", "clientes.DIR", "clientes.TMP", "clientes.lock"})
                std::filesystem::remove(dir.os(name));
            dir.make_file("clientes.FD", data);
            core::err_clear();
            const std::uint64_t before = core::file_calls(kind);
            core::file_fault_arm(kind, nth);
            const ErrCode result = dat_reorganise(kClientes, nullptr);
            const bool struck = core::file_calls(kind) - before >= nth;
            core::file_fault_clear();
            if (struck && result != 0) {
                // Reported: answered, and recorded as the pending error (the
                // file service records its own code first).
                EXPECT_GE(result, core::err::kFirstError);
                EXPECT_GE(core::err_pending().code, core::err::kFirstError);
            }
            if (result == 0) {
                EXPECT_FALSE(dir.exists("clientes.TMP"));
            }
            core::err_clear();
            // Whatever was left, the next open gives back every live record
            // with an index that agrees with its data file.
            ASSERT_EQ(dat_open(kClientes, 0), 0);
            std::string codes;
            for (ErrCode st = 0; st == 0; st = dat_move(kClientes, move_flag::kNext))
                codes += working(kClientes).substr(0, 6) + ",";
            EXPECT_EQ(codes, "000001,000002,000003,");
            ASSERT_EQ(dat_close(kClientes), 0);
            ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
            FileRef ref;
            ASSERT_EQ(dat_open_ref(kClientes, ref), 0);
            IndexCheck check;
            EXPECT_EQ(dat_index_check(ref, CheckDepth::Whole, check), 0);
            EXPECT_EQ(check.fault, IndexFault::None);
            ASSERT_EQ(dat_close(kClientes), 0);
            EXPECT_FALSE(dir.exists("clientes.TMP"));
            if (!struck) break;
        }
    }
}

}  // namespace
}  // namespace vtl::data
