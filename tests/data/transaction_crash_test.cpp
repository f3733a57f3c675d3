// Transactions killed in the middle: a child process saves a document over
// two record files inside a transaction, commits and closes them, and is
// killed at each write, sync, rename, remove, open and lock it makes in
// turn, or has each write torn. After every death the next read-write open
// leaves the data files exactly as before the save or exactly as after it,
// never a mix (after it whenever the child was told the commit was done),
// with indexes that agree and no journal or mark left. A rollback killed
// at any of its own calls is finished by the open after it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_service.h"
#include "data/crash_harness.h"
#include "data/transaction.h"
#include "data/transaction_fixture.h"

namespace vtl::data {
namespace {

using core::FileCall;
using core::FileFault;

// The disk calls every save makes, and the lock its journal takes.
constexpr test::Strike kLockCall[] = {{FileCall::Lock, FileFault::Kill, "lock"}};

class TransactionCrashTest : public test::TransactionTest {
protected:
    // Every file of the folder by name.
    using Folder = std::map<std::string, std::string>;
    Folder snapshot() const {
        Folder out;
        std::stringstream names(dir.listing());
        std::string name;
        while (std::getline(names, name, ','))
            if (!name.empty()) out[name] = dir.read(name);
        return out;
    }
    void put_back(const Folder& folder) const {
        for (const auto& [name, bytes] : snapshot()) ::unlink(dir.os(name).c_str());
        for (const auto& [name, bytes] : folder) std::ofstream(dir.os(name), std::ios::binary) << bytes;
    }

    // The next read-write opens repair what the child left: the data files
    // are `one` or `other` whole, the pairs agree, nothing is left behind.
    void reopen_and_check(const std::string& where, const std::map<std::string, std::string>& one,
                          const std::map<std::string, std::string>& other) {
        core::err_clear();
        ASSERT_LT(dat_open(kClientes, 0), core::err::kFirstError) << where;
        ASSERT_LT(dat_open(kLineas, 0), core::err::kFirstError) << where;
        ASSERT_EQ(dat_close_all(), 0) << where;
        const std::map<std::string, std::string> now = files();
        EXPECT_TRUE(now == one || now == other) << where << ": a mix of before and after";
        EXPECT_FALSE(dir.exists("ROLLBACK.JNL")) << where;
        EXPECT_FALSE(dir.exists("clientes.DRT")) << where;
        EXPECT_FALSE(dir.exists("lineas.DRT")) << where;
        expect_pairs_agree(where);
    }
};

// The save as the document window makes it: open, one transaction, close.
void save_and_close(const test::ChildRun& run) {
    run.arm();
    if (dat_open(1, 0) >= core::err::kFirstError) ::_exit(2);
    if (dat_open(2, 0) >= core::err::kFirstError) ::_exit(2);
    txn_begin();
    if (test::save_work() != 0) ::_exit(3);
    if (txn_commit() != 0) ::_exit(4);
    run.say("committed");
    if (dat_close_all() != 0) ::_exit(5);
    run.say("closed");
}

TEST_F(TransactionCrashTest, ASaveKilledAtEveryCallIsLeftWholeOrNotAtAll) {
    const Folder pristine = snapshot();
    const test::ChildEnd whole = test::run_untouched(save_and_close);
    ASSERT_EQ(whole.exit_code, 0);
    ASSERT_EQ(whole.reports.back(), "closed");
    const std::map<std::string, std::string> after = files();
    ASSERT_NE(after, before_);
    for (const std::span<const test::Strike> strikes : {std::span<const test::Strike>(test::kEveryDiskCall),
                                                       std::span<const test::Strike>(kLockCall)}) {
        const std::vector<int> killed = test::kill_at_each_strike(
            strikes, [&] { put_back(pristine); }, save_and_close,
            [&](const std::string& where, const test::ChildEnd& end) {
                if (end.said("committed")) reopen_and_check(where, after, after);
                else reopen_and_check(where, before_, after);
            });
        for (std::size_t i = 0; i < strikes.size(); ++i) EXPECT_GT(killed[i], 0) << strikes[i].name;
    }
}

// The child dies inside its save at each of its writes in turn; then the
// open that rolls its journal back is killed at each of its own writes,
// syncs and removes in turn, and the open after that finishes the work.
TEST_F(TransactionCrashTest, ARollbackKilledAtEveryCallIsFinishedByTheNextOpen) {
    const Folder pristine = snapshot();
    int rollbacks_killed = 0;
    for (std::uint32_t first = 1;; ++first) {
        ASSERT_LT(first, 100u);
        put_back(pristine);
        const test::ChildEnd died = test::run_child(FileCall::Write, first, FileFault::Kill, save_and_close);
        if (!died.killed) break;
        if (died.said("committed")) break;
        if (!dir.exists("ROLLBACK.JNL")) continue;
        const Folder left = snapshot();
        for (const FileCall kind : {FileCall::Write, FileCall::Sync, FileCall::Remove}) {
            rollbacks_killed += test::kill_at_each(
                kind, FileFault::Kill, [&] { put_back(left); },
                [](const test::ChildRun& run) {
                    run.arm();
                    if (dat_open(2, 0) >= core::err::kFirstError) ::_exit(2);
                    ::_exit(0);
                },
                [&](std::uint32_t n, const test::ChildEnd&) {
                    const std::string where = "save killed at write #" + std::to_string(first) +
                                              ", its rollback at call #" + std::to_string(n);
                    reopen_and_check(where, before_, before_);
                });
        }
    }
    EXPECT_GT(rollbacks_killed, 0);
}

}  // namespace
}  // namespace vtl::data
