// A reorganisation killed anywhere loses nothing. A child process
// reorganises a small file with deleted records and is killed at each of
// its writes, syncs and renames in turn, and torn (half written, then
// killed) at each write. After each kill the pair is opened again: every
// live record is there once with its content, no deleted record came back,
// and the index agrees with the data file.
//
// The harness is a plain fork: the child inherits the started runtime and
// the declarations, arms the file service's switch and runs the
// reorganisation; the parent waits and checks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_service.h"
#include "data/data_fixture.h"
#include "data/file_ref.h"
#include "data/index_check.h"
#include "data/navigation.h"
#include "data/reorganise.h"

namespace vtl::data {
namespace {

class ReorganiseKillTest : public test::DataTest {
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

    // Runs the reorganisation in a child with the switch armed: true when
    // the child was killed, false when it ran to its end.
    bool killed_at(core::FileCall kind, std::uint32_t nth, core::FileFault how) {
        for (const char* name : {"clientes.TMP", "clientes.lock"}) std::filesystem::remove(dir.os(name));
        dir.make_file("clientes.FD", data_);
        dir.make_file("clientes.DIR", index_);
        const pid_t child = ::fork();
        if (child == 0) {
            core::file_fault_arm(kind, nth, how);
            const ErrCode e = dat_reorganise(kClientes, nullptr);
            ::_exit(e == 0 ? 0 : 1);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            return false;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        return true;
    }

    // The pair after a kill: every live record once, in code order, and an
    // index that agrees with the data file.
    void check_pair() {
        // The killed child's lock file has no living owner.
        std::filesystem::remove(dir.os("clientes.lock"));
        ASSERT_EQ(dat_open(kClientes, 0), 0);
        std::vector<std::string> records;
        for (ErrCode s = 0; s == 0; s = dat_move(kClientes, move_flag::kNext)) records.push_back(working(kClientes));
        EXPECT_EQ(records, live_);
        ASSERT_EQ(dat_close(kClientes), 0);
        EXPECT_FALSE(dir.exists("clientes.TMP"));
        ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
        FileRef ref;
        ASSERT_EQ(dat_open_ref(kClientes, ref), 0);
        IndexCheck check;
        EXPECT_EQ(dat_index_check(ref, CheckDepth::Whole, check), 0);
        EXPECT_EQ(check.fault, IndexFault::None);
        ASSERT_EQ(dat_close(kClientes), 0);
    }

    std::string data_;
    std::string index_;
    std::vector<std::string> live_;
};

TEST_F(ReorganiseKillTest, KilledAtEachWriteSyncAndRenameItLosesNothing) {
    struct Case {
        core::FileCall kind;
        core::FileFault how;
    };
    const Case cases[] = {
        {core::FileCall::Write, core::FileFault::Kill},
        {core::FileCall::Write, core::FileFault::Torn},
        {core::FileCall::Sync, core::FileFault::Kill},
        {core::FileCall::Rename, core::FileFault::Kill},
    };
    for (const Case& c : cases) {
        std::uint32_t kills = 0;
        for (std::uint32_t nth = 1; nth < 200; ++nth) {
            SCOPED_TRACE("call kind " + std::to_string(static_cast<int>(c.kind)) + " (" +
                         std::to_string(static_cast<int>(c.how)) + "), call " + std::to_string(nth));
            const bool killed = killed_at(c.kind, nth, c.how);
            check_pair();
            if (!killed) break;
            ++kills;
        }
        // Every kind is met by a reorganisation at least once.
        EXPECT_GT(kills, 0u);
    }
}

}  // namespace
}  // namespace vtl::data
