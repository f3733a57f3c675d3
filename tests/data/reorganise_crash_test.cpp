// A reorganisation killed anywhere loses nothing. A child process
// reorganises a small file with deleted records and is killed at each of
// its writes, syncs and renames in turn, and torn (half written, then
// killed) at each write. After each kill the pair is opened again: every
// live record is there once with its content, no deleted record came back,
// and data file and index agree byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file_service.h"
#include "data/crash_harness.h"
#include "data/data_fixture.h"
#include "data/navigation.h"
#include "data/reorganise.h"

namespace vtl::data {
namespace {

class ReorganiseCrashTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
        // Six customers, two of them deleted, saved as a sound pair.
        ASSERT_EQ(dat_open(kClientes, 0), 2);
        const char* rows[][3] = {{"000060", "Eva", "Lugo"},  {"000010", "Ana", "Avila"}, {"000050", "Del", "Soria"},
                                 {"000030", "Luis", "Lugo"}, {"000020", "Rosa", "Vigo"}, {"000040", "Del", "Leon"}};
        for (const auto& r : rows) ASSERT_EQ(insert(kClientes, cliente(r[0], r[1], r[2])), 0);
        for (const char* code : {"000050", "000040"}) {
            ASSERT_EQ(dat_find(kClientes, 1, core::strval_of(code), 0), 0);
            ASSERT_EQ(dat_delete(kClientes, 0), 0);
        }
        ASSERT_EQ(dat_close(kClientes), 0);
        data_ = dir.read("clientes.FD");
        index_ = dir.read("clientes.DIR");
        live_ = {cliente("000010", "Ana", "Avila"), cliente("000020", "Rosa", "Vigo"),
                 cliente("000030", "Luis", "Lugo"), cliente("000060", "Eva", "Lugo")};
    }

    void prepare() {
        for (const char* name : {"clientes.TMP", "clientes.DRT"}) std::filesystem::remove(dir.os(name));
        dir.make_file("clientes.FD", data_);
        dir.make_file("clientes.DIR", index_);
    }

    // The pair after a kill: the next read-write open (which finishes an
    // interrupted reorganisation) gives every live record once, in code
    // order, and leaves a data file and an index that agree.
    void check_pair() {
        ASSERT_EQ(dat_open(kClientes, 0), 0);
        std::vector<std::string> records;
        for (ErrCode s = 0; s == 0; s = dat_move(kClientes, move_flag::kNext)) records.push_back(working(kClientes));
        EXPECT_EQ(records, live_);
        ASSERT_EQ(dat_close(kClientes), 0);
        EXPECT_FALSE(dir.exists("clientes.TMP"));
        const test::PairLayout layout{36, {{{0, 6}}, {{26, 10}, {0, 6}}}};
        EXPECT_EQ(test::pair_problem(dir.read("clientes.FD"), dir.read("clientes.DIR"), layout), "");
    }

    std::string data_;
    std::string index_;
    std::vector<std::string> live_;
};

TEST_F(ReorganiseCrashTest, KilledAtEachWriteSyncAndRenameItLosesNothing) {
    for (const test::Strike& s : test::kKillWriteSyncRename) {
        SCOPED_TRACE(s.name);
        const int kills = test::kill_at_each(
            s.kind, s.how, [this] { prepare(); },
            [](const test::ChildRun& run) {
                run.arm();
                ::_exit(dat_reorganise(kClientes, nullptr) == 0 ? 0 : 1);
            },
            [&](std::uint32_t n, const test::ChildEnd&) {
                SCOPED_TRACE(test::strike_where(s, n));
                check_pair();
            });
        // Every kind is met by a reorganisation at least once, and the run
        // after the last kill finished the reorganisation.
        EXPECT_GT(kills, 0);
        check_pair();
    }
}

}  // namespace
}  // namespace vtl::data
