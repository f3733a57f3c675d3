// A backup or a restore killed anywhere loses nothing. A child process
// takes a backup set (or restores the customers from one) and is killed at
// each of its writes, syncs and renames in turn, and torn at each write.
// After each kill: the earlier set is unchanged and there is no new set or
// a complete one that verifies; the pair is the old one or the restored
// one, every record there; and the next attempt succeeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "data/backup_fixture.h"
#include "data/restore.h"

namespace vtl::data {
namespace {

class BackupCrashTest : public test::BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        earlier_ = backup();
        earlier_files_ = files_of(earlier_);
        ASSERT_EQ(dat_open(kClientes, 0), 0);
        ASSERT_EQ(insert(kClientes, cliente("000040", "Luis", "Soria")), 0);
        ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000010"), 0), 0);
        ASSERT_EQ(dat_delete(kClientes, 0), 0);
        ASSERT_EQ(dat_close(kClientes), 0);
        data_ = dir.read("clientes.FD");
        index_ = dir.read("clientes.DIR");
        test::held_moment().ms_of_day += 1000;
    }

    std::map<std::string, std::string> files_of(const std::string& rel) const {
        std::map<std::string, std::string> out;
        for (const std::string& n : entries(rel)) out[n] = dir.read(rel + "/" + n);
        return out;
    }

    // bk holds the earlier set, the pair is as the shop left it.
    void prepare() {
        for (const std::string& n : entries("bk"))
            if ("bk/" + n != earlier_) std::filesystem::remove_all(dir.os("bk/" + n));
        for (const std::string& n : entries("."))
            if (n.rfind("~cp", 0) == 0 || n.find(".~old") != std::string::npos || n == "clientes.DRT")
                std::filesystem::remove(dir.os(n));
        dir.make_file("clientes.FD", data_);
        dir.make_file("clientes.DIR", index_);
    }

    // The sets of bk besides the earlier one: none, or one that verifies.
    void check_sets() {
        EXPECT_EQ(files_of(earlier_), earlier_files_);
        const std::vector<std::string> sets = backup_sets(dir.runtime("bk"));
        ASSERT_GE(sets.size(), 1u);
        ASSERT_LE(sets.size(), 2u);
        if (sets.size() == 2) {
            EXPECT_EQ(set_problem("bk/" + sets[1]), "");
            EXPECT_EQ(dir.read("bk/" + sets[1] + "/clientes.FD"), data_);
        }
    }

    std::string earlier_;
    std::map<std::string, std::string> earlier_files_;
    std::string data_;
    std::string index_;
};

TEST_F(BackupCrashTest, AKilledBackupLeavesNoSetOrAWholeOneAndTheNextSucceeds) {
    const std::vector<int> killed = test::kill_at_each_strike(
        test::kKillWriteSyncRename, [this] { prepare(); },
        [this](const test::ChildRun& run) {
            BackupReport report;
            run.arm();
            const core::ErrCode e = backup_take(dir.runtime("bk"), nullptr, report);
            run.say(e == 0 ? "done" : "failed");
        },
        [this](const std::string& where, const test::ChildEnd&) {
            SCOPED_TRACE(where);
            check_sets();
            // The next backup succeeds and takes the leftovers away.
            const std::string next = backup();
            EXPECT_EQ(set_problem(next), "");
            for (const std::string& e : entries("bk")) EXPECT_NE(e.rfind("~backup", 0), 0u) << e;
            EXPECT_EQ(dir.read("clientes.FD"), data_);
        });
    for (std::size_t i = 0; i < killed.size(); ++i) EXPECT_GE(killed[i], 2) << test::kKillWriteSyncRename[i].name;
}

TEST_F(BackupCrashTest, AKilledRestoreLeavesTheOldPairOrTheRestoredOne) {
    const std::vector<std::string> old_codes = {"000020", "000030", "000040"};
    const std::vector<std::string> set_codes = {"000010", "000020", "000030"};
    const auto restore = [this] {
        RestorePlan plan;
        if (core::ErrCode e = restore_plan(dir.runtime(earlier_ + "/clientes.FD"), plan)) return e;
        return restore_pair(plan, nullptr);
    };
    const std::vector<int> killed = test::kill_at_each_strike(
        test::kKillWriteSyncRename, [this] { prepare(); },
        [&](const test::ChildRun& run) {
            run.arm();
            run.say(restore() == 0 ? "done" : "failed");
        },
        [&](const std::string& where, const test::ChildEnd&) {
            SCOPED_TRACE(where);
            const std::vector<std::string> now = codes();
            EXPECT_TRUE(now == old_codes || now == set_codes) << ::testing::PrintToString(now);
            EXPECT_EQ(test::pair_problem(dir.read("clientes.FD"), dir.read("clientes.DIR"), kLayout), "");
            EXPECT_EQ(files_of(earlier_), earlier_files_);
            ASSERT_EQ(restore(), 0) << error_text();
            EXPECT_EQ(dir.read("clientes.FD"), dir.read(earlier_ + "/clientes.FD"));
            EXPECT_EQ(dir.read("clientes.DIR"), dir.read(earlier_ + "/clientes.DIR"));
        });
    for (std::size_t i = 0; i < killed.size(); ++i) EXPECT_GE(killed[i], 2) << test::kKillWriteSyncRename[i].name;
}

}  // namespace
}  // namespace vtl::data
