// Transactions of the record engine in one process: a commit keeps every
// change, a rollback gives back the exact bytes of every data file with
// indexes that follow them, a transaction that changes nothing leaves no
// journal, a failure of any write or sync inside a transaction is answered
// and leaves the files either before or after it, never a mix; a journal
// left by a dead writer is rolled back by the open of a file it names
// (with an entry cut short ignored), and a living writer's journal is left
// alone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "core/file_service.h"
#include "data/crash_harness.h"
#include "data/navigation.h"
#include "data/transaction.h"
#include "data/transaction_fixture.h"

namespace vtl::data {
namespace {

using core::FileCall;
using test::save_work;
using core::FileFault;

using TransactionTest = test::TransactionTest;

TEST_F(TransactionTest, ACommitKeepsEveryChangeAndRemovesTheJournal) {
    open_both();
    ASSERT_EQ(txn_begin(), 0);
    ASSERT_EQ(save_work(), 0);
    EXPECT_TRUE(dir.exists("ROLLBACK.JNL"));
    ASSERT_EQ(txn_commit(), 0);
    EXPECT_FALSE(txn_active());
    EXPECT_FALSE(dir.exists("ROLLBACK.JNL"));
    ASSERT_EQ(dat_close_all(), 0);
    EXPECT_NE(files(), before_);
    expect_pairs_agree("commit");
    open_both();
    EXPECT_EQ(dat_find(kClientes, 1, core::strval_of("000004"), 0), 0);
    EXPECT_EQ(dat_find(kLineas, 1, core::strval_of(linea("A1", "2").substr(0, 10)), 0), 1);
}

TEST_F(TransactionTest, ARollbackGivesBackTheBytesAndIndexesThatFollowThem) {
    open_both();
    ASSERT_EQ(txn_begin(), 0);
    ASSERT_EQ(save_work(), 0);
    ASSERT_EQ(txn_rollback(), 0);
    EXPECT_FALSE(dir.exists("ROLLBACK.JNL"));
    EXPECT_EQ(files(), before_);
    // The indexes in memory were rebuilt: the old records are found, the
    // new ones are not, and the buffer holds no record past the end.
    EXPECT_EQ(dat_find(kClientes, 1, core::strval_of("000004"), 0), 2);
    EXPECT_EQ(dat_find(kClientes, 1, core::strval_of("000002"), 0), 0);
    EXPECT_EQ(working(kClientes), cliente("000002", "Luis", "Madrid"));
    EXPECT_EQ(dat_find(kLineas, 1, core::strval_of(linea("A1", "2").substr(0, 10)), 0), 0);
    // The next insert lands where it would have before the transaction.
    ASSERT_EQ(insert(kLineas, linea("A3", "1", "SAL")), 0);
    EXPECT_EQ(dat_record_number(kLineas), 2u);
    ASSERT_EQ(dat_close_all(), 0);
    expect_pairs_agree("rollback");
}

TEST_F(TransactionTest, NestedLevelsJoinTheOutermost) {
    open_both();
    ASSERT_EQ(txn_begin(), 0);
    ASSERT_EQ(txn_begin(), 0);
    ASSERT_EQ(save_work(), 0);
    ASSERT_EQ(txn_commit(), 0);
    EXPECT_TRUE(txn_active());
    EXPECT_TRUE(dir.exists("ROLLBACK.JNL"));
    ASSERT_EQ(txn_rollback(), 0);
    EXPECT_FALSE(txn_active());
    EXPECT_EQ(files(), before_);
}

TEST_F(TransactionTest, NothingChangedWritesNothingAndMakesNoJournal) {
    open_both();
    const std::uint64_t writes = core::file_calls(FileCall::Write);
    const std::uint64_t opens = core::file_calls(FileCall::Open);
    ASSERT_EQ(txn_begin(), 0);
    EXPECT_EQ(dat_find(kClientes, 1, core::strval_of("000001"), 0), 0);
    EXPECT_EQ(dat_rewrite(kClientes), 0);  // unchanged: not written
    ASSERT_EQ(txn_commit(), 0);
    EXPECT_EQ(core::file_calls(FileCall::Write), writes);
    EXPECT_EQ(core::file_calls(FileCall::Open), opens);
    EXPECT_FALSE(dir.exists("ROLLBACK.JNL"));
}

// Every write and every sync inside the transaction and its commit fails
// in turn: the failure is answered, the caller rolls back, and the files
// are as before; once nothing fails they are as after.
TEST_F(TransactionTest, AFailedWriteOrSyncLeavesTheFilesBeforeOrAfter) {
    open_both();
    ASSERT_EQ(txn_begin(), 0);
    ASSERT_EQ(save_work(), 0);
    ASSERT_EQ(txn_commit(), 0);
    ASSERT_EQ(dat_close_all(), 0);
    const std::map<std::string, std::string> after = files();
    const std::map<std::string, std::string> pristine = {
        {"clientes.FD", before_.at("clientes.FD")}, {"lineas.FD", before_.at("lineas.FD")}};
    int late_failures = 0;
    for (FileCall kind : {FileCall::Write, FileCall::Sync}) {
        for (std::uint32_t n = 1;; ++n) {
            ASSERT_LT(n, 200u);
            for (const auto& [name, bytes] : pristine) std::ofstream(dir.os(name), std::ios::binary) << bytes;
            ::unlink(dir.os("clientes.DIR").c_str());
            ::unlink(dir.os("lineas.DIR").c_str());
            open_both();
            core::err_clear();
            const std::string where = std::string(kind == FileCall::Write ? "write #" : "sync #") + std::to_string(n);
            core::file_fault_arm(kind, n);
            ASSERT_EQ(txn_begin(), 0);
            core::ErrCode e = save_work();
            if (e != 0) {
                EXPECT_GE(e, core::err::kFirstError) << where;
                EXPECT_EQ(txn_rollback(), 0) << where;
            } else {
                e = txn_commit();
            }
            core::file_fault_clear();
            EXPECT_FALSE(txn_active()) << where;
            EXPECT_FALSE(dir.exists("ROLLBACK.JNL")) << where;
            ASSERT_EQ(dat_close_all(), 0) << where;
            expect_pairs_agree(where);
            if (e != 0) {
                EXPECT_NE(core::err_pending().code, 0) << where << ": the failure was not recorded";
                // Only the sync of the folder after the journal's removal
                // comes after the changes stood: it is answered, and they stay.
                if (kind == FileCall::Sync && files() == after) {
                    ++late_failures;
                    continue;
                }
                EXPECT_EQ(files(), pristine) << where;
                continue;
            }
            EXPECT_EQ(files(), after) << where;
            break;
        }
    }
    EXPECT_EQ(late_failures, 1);
}

// Writes a journal as a dead writer leaves it: a child process opens the
// files, changes them inside a transaction and is killed at its `nth`
// write (torn when asked), leaving its journal and marks behind.
void die_inside(std::uint32_t nth, FileFault how, const std::function<core::ErrCode()>& work) {
    const test::ChildEnd end = test::run_child(FileCall::Write, nth, how, [&](const test::ChildRun& run) {
        if (dat_open(1, 0) >= core::err::kFirstError || dat_open(2, 0) >= core::err::kFirstError) ::_exit(2);
        txn_begin();
        run.arm();
        work();
        ::_exit(3);
    });
    ASSERT_TRUE(end.killed);
}

TEST_F(TransactionTest, TheOpenOfANamedFileRollsBackADeadWritersJournal) {
    // Killed at its fifth write: past the first changes of both files.
    die_inside(5, FileFault::Kill, [] { return save_work(); });
    ASSERT_TRUE(dir.exists("ROLLBACK.JNL"));
    EXPECT_NE(files(), before_);
    // A read-only open leaves it; the first read-write open does the work.
    ASSERT_LT(dat_open(kLineas, open_mode::kReadOnly), core::err::kFirstError);
    EXPECT_TRUE(dir.exists("ROLLBACK.JNL"));
    ASSERT_LT(dat_open(kLineas, 0), core::err::kFirstError);
    EXPECT_FALSE(dir.exists("ROLLBACK.JNL"));
    EXPECT_EQ(files(), before_);
    open_both();
    ASSERT_EQ(dat_close_all(), 0);
    expect_pairs_agree("after the rollback");
    EXPECT_FALSE(dir.exists("clientes.DRT"));
    EXPECT_FALSE(dir.exists("lineas.DRT"));
}

TEST_F(TransactionTest, AnEntryCutShortIsIgnored) {
    // The first change of the customers file is its image, torn on its way
    // into the journal: the record itself was never written.
    die_inside(1, FileFault::Torn, [] { return save_work(); });
    ASSERT_TRUE(dir.exists("ROLLBACK.JNL"));
    EXPECT_GT(dir.read("ROLLBACK.JNL").size(), 0u);
    EXPECT_EQ(files(), before_);
    // It names nothing: the next open removes it and changes nothing.
    open_both();
    EXPECT_FALSE(dir.exists("ROLLBACK.JNL"));
    ASSERT_EQ(dat_close_all(), 0);
    EXPECT_EQ(files(), before_);
}

TEST_F(TransactionTest, ALivingWritersJournalIsLeftAlone) {
    // Another process's transaction, changing the lines file, is alive and
    // holds its journal; this process opens the customers file.
    int to_child[2];
    int from_child[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(from_child), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (dat_open(kLineas, 0) >= core::err::kFirstError) ::_exit(2);
        txn_begin();
        if (insert(kLineas, linea("A9", "1", "SAL")) != 0) ::_exit(3);
        (void)::write(from_child[1], "x", 1);
        char c;
        (void)::read(to_child[0], &c, 1);
        ::_exit(txn_rollback() == 0 ? 0 : 4);
    }
    char c = 0;
    ASSERT_EQ(::read(from_child[0], &c, 1), 1);
    const std::string journal = dir.read("ROLLBACK.JNL");
    ASSERT_FALSE(journal.empty());
    const std::string lines = dir.read("lineas.FD");
    ASSERT_LT(dat_open(kClientes, 0), core::err::kFirstError);
    EXPECT_EQ(dir.read("ROLLBACK.JNL"), journal);
    EXPECT_EQ(dir.read("lineas.FD"), lines);
    ASSERT_EQ(::write(to_child[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(files(), before_);
}

}  // namespace
}  // namespace vtl::data
