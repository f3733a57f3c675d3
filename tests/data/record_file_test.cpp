// Opening and closing record files: which disk files appear and vanish,
// the lock file, reopening with the same or other flags, failed opens,
// temporary mode, and that reading never changes a byte on disk.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/data_fixture.h"
#include "data/file_ctrl.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/lock_file.h"
#include "data/navigation.h"
#include "data/record_edit.h"

namespace vtl::data {
namespace {

using core::err::kDataOutBound;
using core::err::kDiskIo;
using core::err::kFileNotInit;
using core::err::kPermissionDenied;

// Every test starts with the shop's files declared and none open; the files appear only when a
// test opens them, in a folder of their own.
class RecordFileTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
    }
    // Two customers written by an earlier session.
    void write_two() {
        // An open that has to create the data file and the index answers 2, which is a status, not
        // an error.
        ASSERT_EQ(dat_open(kClientes, 0), 2);
        ASSERT_EQ(insert(kClientes, cliente("000002", "Luis", "Madrid")), 0);
        ASSERT_EQ(insert(kClientes, cliente("000001", "Ana", "Zaragoza")), 0);
        // Closing after the inserts writes the index, so the tests that follow start from a pair
        // made by an earlier session.
        ASSERT_EQ(dat_close(kClientes), 0);
    }
};

TEST_F(RecordFileTest, OpeningMissingFilesCreatesThemEmptyAndClosingLeavesAnEmptyIndex) {
    ASSERT_EQ(dat_open(kClientes, 0), 2);
    EXPECT_EQ(dir.listing(), "clientes.DIR,clientes.FD");
    // A newly opened empty file still fills the working record, one blank for each of the 36 bytes
    // of a customer.
    EXPECT_EQ(working(kClientes), std::string(36, ' '));
    EXPECT_EQ(dat_close(kClientes), 0);
    // Nothing changed, so nothing was written: the index stays empty.
    EXPECT_EQ(dir.read("clientes.DIR"), "");
    EXPECT_EQ(dir.read("clientes.FD"), "");
}

TEST_F(RecordFileTest, ReadOnlyOpenOfAMissingFileCreatesDataAndIndexEmpty) {
    ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 2);
    EXPECT_EQ(dir.listing(), "clientes.DIR,clientes.FD");
    // The 2 leaves nothing pending, so callers must not treat it as a failure.
    EXPECT_EQ(core::err_pending().code, 0);
}

TEST_F(RecordFileTest, ReadOnlyOpenRefusesChangesAndNeverWritesTheIndex) {
    write_two();
    const std::string data = dir.read("clientes.FD");
    const std::string index = dir.read("clientes.DIR");
    ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
    // Each of the three edits is refused before it touches the disk, which the byte comparisons
    // below check.
    EXPECT_EQ(insert(kClientes, cliente("000003")), kPermissionDenied);
    EXPECT_EQ(dat_rewrite(kClientes), kPermissionDenied);
    EXPECT_EQ(dat_delete(kClientes, 0), kPermissionDenied);
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.FD"), data);
    EXPECT_EQ(dir.read("clientes.DIR"), index);
}

TEST_F(RecordFileTest, ReadingLeavesDataAndIndexByteIdentical) {
    write_two();
    const std::string data = dir.read("clientes.FD");
    const std::string index = dir.read("clientes.DIR");
    // Opening with kCurrent plus a find, a move and a count reads both files but must not write
    // either of them.
    ASSERT_EQ(dat_open(kClientes, open_mode::kCurrent), 0);
    EXPECT_EQ(dat_find(kClientes, 2, core::strval_of("Madrid"), 0), 0);
    EXPECT_EQ(dat_move(kClientes, move_flag::kNext), 0);
    std::uint32_t count = 0;
    EXPECT_EQ(dat_record_count(kClientes, count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(dat_close_all(), 0);
    EXPECT_EQ(dir.read("clientes.FD"), data);
    EXPECT_EQ(dir.read("clientes.DIR"), index);
}

TEST_F(RecordFileTest, SameFlagsAnswerZeroAtOnceOtherFlagsReopen) {
    write_two();
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    EXPECT_EQ(working(kClientes), cliente("000001", "Ana", "Zaragoza"));
    // After the first open the working record holds customer 000001; this move takes it on to
    // 000002, which is record 0, the first one inserted.
    ASSERT_EQ(dat_move(kClientes, move_flag::kNext), 0);
    // The blank-filled marker shows whether the second open below resets the buffer.
    set_working(kClientes, cliente("999999"));
    // Same flags: no buffer reset, no move to the first record.
    EXPECT_EQ(dat_open(kClientes, 0), 0);
    EXPECT_EQ(working(kClientes), cliente("999999"));
    // Record 0 is 000002: the position is still the one the move left.
    EXPECT_EQ(dat_record_number(kClientes), 0u);
    // Other flags: closed and opened again, on the first record.
    EXPECT_EQ(dat_open(kClientes, open_mode::kCurrent), 0);
    EXPECT_EQ(working(kClientes), cliente("000001", "Ana", "Zaragoza"));
    // The reopen lands on the lowest code again, 000001, stored as record 1.
    EXPECT_EQ(dat_record_number(kClientes), 1u);
    EXPECT_EQ(dat_current_file(), kClientes);
}

TEST_F(RecordFileTest, ExclusiveOpenTakesTheLockFileAndCloseRemovesIt) {
    ASSERT_EQ(dat_open(kClientes, open_mode::kExclusive), 2);
    // The lock file holds a single blank.
    EXPECT_EQ(dir.read("clientes.lock"), " ");
    // The lock is our own: reopening exclusively with other flags keeps going.
    EXPECT_EQ(dat_open(kClientes, open_mode::kExclusive | open_mode::kCurrent), 2);
    EXPECT_TRUE(dir.exists("clientes.lock"));
    // Leaving the folder does not strand the lock: it goes by its own path.
    const std::string elsewhere = dir.os("sub");
    dir.make_dir("sub");
    // The close runs from another working folder, so it can remove the lock only through the path
    // it kept when it took it.
    ASSERT_EQ(::chdir(elsewhere.c_str()), 0);
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_FALSE(dir.exists("clientes.lock"));
}

TEST_F(RecordFileTest, AnotherHoldersLockRefusesTheExclusiveOpenAndChangesNothing) {
    write_two();
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    ASSERT_EQ(dat_move(kClientes, move_flag::kNext), 0);
    // Another holder, living: it keeps its lock file locked.
    int foreign = kNoLockHeld;
    // Taking the lock here with its own handle plays the part of a second, living holder.
    ASSERT_EQ(lock_take(dat_lock_path(kClientes), foreign), 0);
    EXPECT_EQ(dat_open(kClientes, open_mode::kExclusive), kPermissionDenied);
    // The refusal names the lock file, not the data file.
    EXPECT_EQ(error_text(), "clientes.lock");
    // Still open as it was, on the same record, and the foreign lock stays.
    EXPECT_EQ(dat_record_number(kClientes), 0u);
    EXPECT_EQ(working(kClientes), cliente("000002", "Luis", "Madrid"));
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_TRUE(dir.exists("clientes.lock"));
    // The foreign lock is released by hand so that it does not outlive the test.
    lock_release(dat_lock_path(kClientes), foreign);
}

TEST_F(RecordFileTest, ALockFileWhoseOwnerIsGoneIsTakenOver) {
    // Left behind by a process that died: nobody holds it locked.
    dir.make_file("clientes.lock", "xyz");
    // A lock file that exists but that nobody holds locked does not count as present.
    EXPECT_FALSE(lock_present(dat_lock_path(kClientes)));
    ASSERT_EQ(dat_open(kClientes, open_mode::kExclusive), 2);
    // Taking over the stale lock rewrites its contents to the usual single blank.
    EXPECT_EQ(dir.read("clientes.lock"), " ");
    EXPECT_TRUE(lock_present(dat_lock_path(kClientes)));
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_FALSE(dir.exists("clientes.lock"));
}

TEST_F(RecordFileTest, AFailedOpenLeavesTheFileClosedWithoutItsLock) {
    // An index whose counts cannot be read: the read's failure, reported once.
    dir.make_file("clientes.FD", cliente("000001"));
    const std::string index = index_bytes({}, {{0}, {0}});
    dir.make_file("clientes.DIR", index);
    // The first read the system makes fails, and that read is the index's counts.
    platform::os_fault_arm(platform::OsOp::Read, 1);
    EXPECT_EQ(dat_open(kClientes, open_mode::kExclusive), core::err::kReadError);
    EXPECT_EQ(core::err_pending().code, core::err::kReadError);
    EXPECT_FALSE(dir.exists("clientes.lock"));
    FileRef ref;
    // kFileNotInit from the reference shows that the failed open left the file closed.
    EXPECT_EQ(dat_open_ref(kClientes, ref), kFileNotInit);
    // The failure must leave the index as it found it.
    EXPECT_EQ(dir.read("clientes.DIR"), index);
}

TEST_F(RecordFileTest, AMissingFolderFailsTheOpenWithItsNameAndTakesNoLock) {
    ASSERT_EQ(declare_file(3, core::strval_of("otro"), core::strval_of(dir.runtime("no-such"))), 0);
    ASSERT_EQ(declare_field(core::strval_of("X"), 2, 'A'), 0);
    // Even with kReadOnly the missing folder fails the open, and it does so before any lock is
    // taken.
    EXPECT_EQ(dat_open(3, open_mode::kExclusive | open_mode::kReadOnly), core::err::kFileNotFound);
    // The error text is the whole data file path, built with a backslash separator.
    EXPECT_EQ(error_text(), dir.runtime("no-such") + "\\otro.FD");
    EXPECT_FALSE(dir.exists("otro.lock"));
    EXPECT_FALSE(dat_is_open(3));
}

TEST_F(RecordFileTest, AnIndexShorterThanItsCountsReadsAsEmpty) {
    // Three bytes cannot hold the counts, so the open treats the index as empty and answers 2, as
    // it does for new files.
    dir.make_file("clientes.DIR", std::string("\x01\x00\x00", 3));
    EXPECT_EQ(dat_open(kClientes, 0), 2);
}

TEST_F(RecordFileTest, FileReferencesAndFilesWithoutFields) {
    // With no current file yet, a number past the declared files cannot stand for one, and the
    // error text reports file 31 and field 0.
    EXPECT_EQ(dat_open(31, 0), kDataOutBound);  // no current file yet
    EXPECT_EQ(error_text(), "(File:31, Field:0)");
    ASSERT_EQ(dat_open(kLineas, open_mode::kCurrent), 2);
    // 0 and numbers above the declared count stand for the current file.
    EXPECT_EQ(dat_open(0, open_mode::kCurrent), 0);
    // Here 7 is above the declared count, so it stands for the current file, lineas, and closes
    // it.
    EXPECT_EQ(dat_close(7), 0);
    FileRef ref;
    EXPECT_EQ(dat_open_ref(kLineas, ref), kFileNotInit);
    ASSERT_EQ(declare_file(3, core::strval_of("vacio"), core::strval_of(dir.runtime())), 0);
    // A file declared without fields is refused, and no data file is created for it.
    EXPECT_EQ(dat_open(3, 0), kFileNotInit);
    EXPECT_FALSE(dir.exists("vacio.FD"));
}

TEST_F(RecordFileTest, WithoutIndexTheFileIsUsedByRecordNumberOnly) {
    // Two whole records and two stray bytes; the count below ignores the partial tail.
    dir.make_file("clientes.FD", cliente("000001") + cliente("000002") + "xx");
    ASSERT_EQ(dat_open(kClientes, open_mode::kNoIndex), 2);
    EXPECT_FALSE(dir.exists("clientes.DIR"));
    // Without an index, every call that needs a key or a key order answers kDataOutBound.
    EXPECT_EQ(dat_find(kClientes, 1, core::strval_of("0"), 0), kDataOutBound);
    EXPECT_EQ(dat_move(kClientes, move_flag::kTop), kDataOutBound);
    EXPECT_EQ(insert(kClientes, cliente("000003")), kDataOutBound);
    std::uint32_t count = 0;
    EXPECT_EQ(dat_record_count(kClientes, count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(dat_read_record(kClientes, 1, 3), 0);
    // The read by number puts the second record, 000002, in the saved buffer.
    EXPECT_EQ(saved(kClientes), cliente("000002"));
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_FALSE(dir.exists("clientes.DIR"));
}

TEST_F(RecordFileTest, TemporaryModeKeepsItsFilesInTempAndRemovesThemAtClose) {
    dir.make_dir("tmp");
    const char* old = std::getenv("TEMP");
    // The old TEMP is kept so that it can be restored at the end, even when it was unset.
    const std::string old_temp = old ? old : "";
    ::setenv("TEMP", dir.os("tmp").c_str(), 1);
    // Setting flag 2 of UpStat puts the opens that follow in temporary mode.
    expr::sysvar_flag(static_cast<int>(expr::SysVar::UpStat), 2, true);
    ASSERT_EQ(dat_open(kClientes, open_mode::kExclusive), 2);
    EXPECT_EQ(insert(kClientes, cliente("000001")), 0);
    EXPECT_EQ(dir.listing("tmp").size() > 0, true);
    // An exclusive open in temporary mode takes no lock file, and the data file goes into TEMP
    // instead of the folder.
    EXPECT_FALSE(dir.exists("clientes.lock"));
    EXPECT_FALSE(dir.exists("clientes.FD"));
    EXPECT_EQ(dat_close(kClientes), 0);
    // Closing removes every file the mode made in TEMP.
    EXPECT_EQ(dir.listing("tmp"), "");
    expr::sysvar_flag(static_cast<int>(expr::SysVar::UpStat), 2, false);
    if (old) ::setenv("TEMP", old_temp.c_str(), 1); else ::unsetenv("TEMP");
}

TEST_F(RecordFileTest, CloseAllWritesEveryChangedIndex) {
    ASSERT_EQ(dat_open(kClientes, 0), 2);
    ASSERT_EQ(dat_open(kLineas, 0), 2);
    ASSERT_EQ(insert(kClientes, cliente("000001")), 0);
    ASSERT_EQ(insert(kLineas, linea("A1", "1")), 0);
    EXPECT_EQ(dat_close_all(), 0);
    // One record, listed under both of the customers' keys; lineas has a single key.
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({}, {{0}, {0}}));
    EXPECT_EQ(dir.read("lineas.DIR"), index_bytes({}, {{0}}));
    FileRef ref;
    // The close of all files leaves none open.
    EXPECT_EQ(dat_open_ref(kClientes, ref), kFileNotInit);
}

TEST_F(RecordFileTest, StoppingClosesEveryFileAndForgetsTheDeclarations) {
    ASSERT_EQ(dat_open(kClientes, open_mode::kExclusive), 2);
    ASSERT_EQ(insert(kClientes, cliente("000001")), 0);
    // Stopping writes the pending index and releases the lock before it drops the declarations and
    // the file names.
    EXPECT_EQ(data_stop(), 0);
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({}, {{0}, {0}}));
    EXPECT_FALSE(dir.exists("clientes.lock"));
    EXPECT_EQ(decl_file_count(), 0);
    EXPECT_EQ(core::env_count(env_sect::kFileNames), 0);
}

TEST_F(RecordFileTest, RefreshSeesTheIndexAnotherWriterLeft) {
    write_two();
    ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
    // Another process adds a third customer and writes its index.
    std::string data = dir.read("clientes.FD") + cliente("000000", "Eva", "Bilbao");
    dir.make_file("clientes.FD", data);
    // The new index lists record 2, code 000000, first by code and first by city.
    dir.make_file("clientes.DIR", index_bytes({}, {{2, 1, 0}, {2, 0, 1}}));
    // A reader's refresh reloads the index from disk, so the record it has never seen becomes the
    // top one.
    EXPECT_EQ(dat_refresh(kClientes, 0), 0);
    EXPECT_EQ(dat_move(kClientes, move_flag::kTop), 0);
    EXPECT_EQ(working(kClientes), cliente("000000", "Eva", "Bilbao"));
    // A refresh given 126 answers 126.
    EXPECT_EQ(dat_refresh(kClientes, 126), 126);
}

TEST_F(RecordFileTest, TheLockFileIsMadeInOneStepThatATakenNameRefuses) {
    const std::string lock = dat_lock_path(kClientes);
    int held = kNoLockHeld;
    int again = kNoLockHeld;
    EXPECT_EQ(lock_take(lock, held), 0);
    // A second take, even from the same process, is refused, and it leaves its handle at
    // kNoLockHeld.
    EXPECT_EQ(lock_take(lock, again), kPermissionDenied);
    EXPECT_EQ(again, kNoLockHeld);
    EXPECT_TRUE(lock_present(lock));
    EXPECT_EQ(dir.read("clientes.lock"), " ");
    lock_release(lock, held);
    // Releasing with no lock held is allowed and leaves nothing behind.
    lock_release(lock, kNoLockHeld);  // nothing held: no failure
    EXPECT_FALSE(dir.exists("clientes.lock"));
}

TEST_F(RecordFileTest, ARefreshThatCannotReopenTheDataFileClosesIt) {
    write_two();
    ASSERT_EQ(dat_open(kClientes, open_mode::kExclusive), 0);
    ASSERT_EQ(insert(kClientes, cliente("000003")), 0);
    ASSERT_TRUE(std::filesystem::remove(dir.os("clientes.FD")));
    // With a folder in the data file's place, the refresh cannot open the data file again.
    dir.make_dir("clientes.FD");  // a folder where the data file was
    // The failure closes the file and drops its lock, as the two checks below show.
    EXPECT_EQ(dat_refresh(kClientes, 0), core::err::kFileIo);
    FileRef ref;
    EXPECT_EQ(dat_open_ref(kClientes, ref), kFileNotInit);
    EXPECT_FALSE(dir.exists("clientes.lock"));
    // The index change was written before the file was let go.
    EXPECT_EQ(dir.read("clientes.DIR").size(), 8u + 4 * 3 * 2);
}

TEST_F(RecordFileTest, AFailedIndexWriteIsReportedAndTheFileStillCloses) {
    ASSERT_EQ(dat_open(kClientes, open_mode::kExclusive), 2);
    ASSERT_EQ(insert(kClientes, cliente("000001")), 0);
    // The first write of the close, the index write, fails.
    platform::os_fault_arm(platform::OsOp::Write, 1);
    // The close reports kDiskIo with an error pending, yet it still lets go of the lock.
    EXPECT_EQ(dat_close(kClientes), kDiskIo);
    EXPECT_GE(core::err_pending().code, core::err::kFirstError);
    EXPECT_FALSE(dir.exists("clientes.lock"));
    // The old index is untouched, never half-written.
    EXPECT_EQ(dir.read("clientes.DIR"), "");
}

}  // namespace
}  // namespace vtl::data
