// Record files when the disk fails them and when two writers meet: every
// call the file service makes for an open, an insert, a rewrite, a delete
// and a close is failed in turn and must be reported with its code, never
// taken for success, leaving a pair that agrees; a full disk; the lock
// that refuses a second writer; the mark of a file being changed; and the
// order in which a close makes the changes last.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <set>
#include <string>

#include "core/file_service.h"
#include "data/crash_harness.h"
#include "data/data_fixture.h"
#include "data/dirty_mark.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/navigation.h"
#include "data/record_command.h"
#include "data/record_edit.h"

namespace vtl::data {
namespace {

using core::FileCall;
using core::err::kPermissionDenied;

constexpr int kCallKinds = 7;

class RecordFaultsTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
    }

    static const test::PairLayout& clientes_layout() {
        static const test::PairLayout layout{36, {{{0, 6}}, {{26, 10}, {0, 6}}}};
        return layout;
    }

    // Three customers and two lines, written and closed by an earlier session.
    void lay_out() {
        for (const char* name : {"clientes.FD", "clientes.DIR", "clientes.DRT", "clientes.lock", "lineas.FD", "lineas.DIR",
                                 "lineas.DRT"})
            ::unlink(dir.os(name).c_str());
        ASSERT_EQ(dat_open(kClientes, 0), 2);
        ASSERT_EQ(insert(kClientes, cliente("000002", "Luis", "Madrid")), 0);
        ASSERT_EQ(insert(kClientes, cliente("000001", "Ana", "Zaragoza")), 0);
        ASSERT_EQ(insert(kClientes, cliente("000003", "Eva", "Huesca")), 0);
        ASSERT_EQ(dat_close(kClientes), 0);
        core::err_clear();
    }

    // File 3 declares the customers' files once more.
    static constexpr int kSameData = 3;
    void declare_same_data() {
        ASSERT_EQ(declare_file(kSameData, core::strval_of("clientes"), core::strval_of(dir.runtime())), 0);
        const std::pair<const char*, int> fields[] = {{"CODIGO", 6}, {"NOMBRE", 20}, {"CIUDAD", 10}};
        for (const auto& [field, width] : fields) ASSERT_EQ(declare_field(core::strval_of(field), width, 'A'), 0);
        const std::array<KeyPart, 1> by_code = {KeyPart{0, 6}};
        ASSERT_EQ(declare_key(kSameData, by_code), 0);
    }

    std::string pair_problem() const {
        return test::pair_problem(dir.read("clientes.FD"), dir.read("clientes.DIR"), clientes_layout());
    }

    // Puts the customer into the working record and writes it through the
    // record command, as a procedure would.
    static ErrCode command(std::uint16_t operation, std::string_view record = {}) {
        if (!record.empty() && dat_set_buffer(kClientes, 1, core::strval_of(record)) != 0) return 0xFFFF;
        return dat_command(operation | command_flag::kNoRules, kClientes, core::strval_of(""), core::strval_of(""));
    }
    static ErrCode find(std::string_view code) { return dat_find(kClientes, 1, core::strval_of(code), 0); }

    static std::array<std::uint64_t, kCallKinds> calls() {
        std::array<std::uint64_t, kCallKinds> out{};
        for (int k = 0; k < kCallKinds; ++k) out[k] = core::file_calls(static_cast<FileCall>(k));
        return out;
    }
};

// The codes a failed call of each kind may be reported with, whatever
// operation made it.
const std::set<ErrCode>& codes_of(FileCall kind) {
    static const std::array<std::set<ErrCode>, kCallKinds> codes = {{
        {core::err::kFileNotFound, core::err::kDiskIo},  // open (an open the system refuses for no other reason)
        {core::err::kReadError, core::err::kDiskIo},     // read (of a record, of the index)
        {core::err::kWriteError, core::err::kDiskIo},    // write (of a record, of the index)
        {core::err::kWriteError, core::err::kDiskIo},    // sync (of the data file or the mark, of the index)
        {core::err::kDiskIo},                            // rename (of the index)
        {core::err::kFileIo},                            // remove (of the mark)
        {kPermissionDenied},                             // lock
    }};
    return codes[static_cast<std::size_t>(kind)];
}

TEST_F(RecordFaultsTest, EveryFailedCallOfAnOperationIsReportedAndThePairStillAgrees) {
    struct Operation {
        const char* name;
        std::function<void()> before;  // brings the file to where the operation starts
        std::function<ErrCode()> run;
        bool changes_on_failure;       // a close fails after the records were written
    };
    const auto open = [] { ASSERT_EQ(dat_open(kClientes, 0), 0); };
    const auto open_on_two = [] {
        ASSERT_EQ(dat_open(kClientes, 0), 0);
        ASSERT_EQ(find("000002"), 0);
    };
    const Operation operations[] = {
        {"open", [] {}, [] { return dat_open(kClientes, open_mode::kExclusive); }, false},
        {"insert", open, [] { return command(command_flag::kInsert, cliente("000004", "Pepe", "Teruel")); }, false},
        {"rewrite", open_on_two, [] { return command(command_flag::kRewrite, cliente("000009", "Luis", "Avila")); },
         false},
        {"delete", open_on_two, [] { return command(command_flag::kDelete); }, false},
        {"close",
         [] {
             ASSERT_EQ(dat_open(kClientes, 0), 0);
             ASSERT_EQ(insert(kClientes, cliente("000004", "Pepe", "Teruel")), 0);
             ASSERT_EQ(find("000001"), 0);
             ASSERT_EQ(dat_delete(kClientes, 0), 0);
         },
         [] { return dat_close(kClientes); }, true},
    };
    for (const Operation& op : operations) {
        // A run with nothing failing counts the calls of each kind.
        lay_out();
        op.before();
        const auto start = calls();
        ASSERT_LT(op.run(), core::err::kFirstError) << op.name;
        const auto end = calls();
        ASSERT_EQ(dat_close_all(), 0) << op.name;
        ASSERT_EQ(pair_problem(), "") << op.name;
        int failed = 0;
        for (int k = 0; k < kCallKinds; ++k) {
            const auto kind = static_cast<FileCall>(k);
            for (std::uint64_t n = 1; n <= end[k] - start[k]; ++n) {
                const std::string where = std::string(op.name) + ", call kind " + std::to_string(k) + " #" + std::to_string(n);
                lay_out();
                op.before();
                const std::string data_before = dir.read("clientes.FD");
                core::err_clear();
                core::file_fault_arm(kind, static_cast<std::uint32_t>(n));
                const ErrCode code = op.run();
                core::file_fault_clear();
                ++failed;
                EXPECT_EQ(codes_of(kind).count(code), 1u) << where << ": answered " << code;
                EXPECT_EQ(core::err_pending().code, code) << where;
                if (!op.changes_on_failure) {
                    EXPECT_EQ(dir.read("clientes.FD"), data_before) << where;
                }
                const bool left_open = dat_is_open(kClientes);
                core::err_clear();
                EXPECT_EQ(dat_close_all(), 0) << where;
                EXPECT_FALSE(dir.exists("clientes.lock")) << where;
                if (!dir.exists("clientes.DRT")) {
                    EXPECT_EQ(pair_problem(), "") << where;
                } else {
                    // Only a close that could not make its changes last leaves
                    // the mark, so that the next open checks the pair.
                    EXPECT_TRUE(op.changes_on_failure && !left_open) << where;
                }
                // And the file opens again for writing, the pair repaired
                // where the mark says so, with every record found by its key.
                EXPECT_LT(dat_open(kClientes, 0), core::err::kFirstError) << where;
                const auto live = test::pair_live_records(dir.read("clientes.FD"), 36);
                for (const auto& [r, record] : live) {
                    EXPECT_EQ(find(record.substr(0, 6)), 0) << where;
                    EXPECT_EQ(working(kClientes), record) << where;
                }
                EXPECT_EQ(dat_close(kClientes), 0) << where;
                EXPECT_FALSE(dir.exists("clientes.DRT")) << where;
                EXPECT_EQ(pair_problem(), "") << where;
            }
        }
        EXPECT_GT(failed, 3) << op.name;
    }
}

TEST_F(RecordFaultsTest, AFullDiskFailsTheInsertAndChangesNothing) {
    lay_out();
    const std::string data = dir.read("clientes.FD");
    const std::string index = dir.read("clientes.DIR");
    // In a child, whose files may grow no further than the data file is now.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(data.size()), static_cast<rlim_t>(data.size())};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(1);
        if (dat_open(kClientes, 0) != 0) ::_exit(2);
        const ErrCode e = insert(kClientes, cliente("000004", "Pepe", "Teruel"));
        const bool open = dat_is_open(kClientes);
        ::_exit(e == core::err::kWriteError && open && dat_close(kClientes) == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("clientes.FD"), data);
    EXPECT_EQ(dir.read("clientes.DIR"), index);
    EXPECT_FALSE(dir.exists("clientes.DRT"));
}

// A process that holds the customers open for writing until told to go.
class OtherWriter {
public:
    OtherWriter() {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const char answer = dat_open(1, 0) < core::err::kFirstError ? 'y' : 'n';
            (void)::write(ready[1], &answer, 1);
            char c;
            (void)::read(go[0], &c, 1);
            ::_exit(0);  // dies holding the file: the system lets go of its lock
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c = 0;
        opened_ = ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
    }
    ~OtherWriter() {
        if (go_ >= 0) ::close(go_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool opened() const { return opened_; }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool opened_ = false;
};

// Whether another process could open the customers for writing now,
// through a declared file of its own (`file`, naming the same data file).
bool another_process_can_write(int file) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(dat_open(file, 0) < core::err::kFirstError ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(RecordFaultsTest, ASecondWriterIsRefusedAndChangesNothing) {
    lay_out();
    const std::string data = dir.read("clientes.FD");
    const std::string index = dir.read("clientes.DIR");
    {
        OtherWriter other;
        ASSERT_TRUE(other.opened());
        EXPECT_EQ(dat_open(kClientes, 0), kPermissionDenied);
        EXPECT_EQ(error_text(), dir.runtime("clientes.FD"));
        EXPECT_FALSE(dat_is_open(kClientes));
        EXPECT_EQ(dat_open(kClientes, open_mode::kExclusive), kPermissionDenied);
        EXPECT_FALSE(dir.exists("clientes.lock"));  // the refused open left no lock file
        // Readers take no lock and are let in.
        EXPECT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
        FileRef ref;
        ASSERT_EQ(dat_ref(kClientes, ref), 0);
        EXPECT_TRUE(dirty_mark_writer_running(ref));
        EXPECT_EQ(dat_close(kClientes), 0);
    }
    EXPECT_EQ(dir.read("clientes.FD"), data);
    EXPECT_EQ(dir.read("clientes.DIR"), index);
    // The other writer died: its lock went with it.
    FileRef ref;
    ASSERT_EQ(dat_ref(kClientes, ref), 0);
    EXPECT_FALSE(dirty_mark_writer_running(ref));
    EXPECT_EQ(dat_open(kClientes, 0), 0);
}

TEST_F(RecordFaultsTest, TwoDeclaredFilesOnOneDataFileAreTwoWriters) {
    lay_out();
    declare_same_data();
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    EXPECT_EQ(dat_open(kSameData, 0), kPermissionDenied);
    EXPECT_EQ(dat_open(kSameData, open_mode::kReadOnly), 0);
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dat_open(kSameData, 0), 0);  // reopened for writing once the first let go
}

TEST_F(RecordFaultsTest, ReadersTakeNoLockAndARefreshKeepsTheWritersLock) {
    lay_out();
    declare_same_data();
    ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
    EXPECT_TRUE(another_process_can_write(kSameData));
    EXPECT_EQ(dat_close(kClientes), 0);

    ASSERT_EQ(dat_open(kClientes, 0), 0);
    ASSERT_EQ(insert(kClientes, cliente("000004", "Pepe", "Teruel")), 0);
    EXPECT_FALSE(another_process_can_write(kSameData));
    EXPECT_EQ(dat_refresh(kClientes, 0), 0);
    EXPECT_EQ(pair_problem(), "");  // the refresh saved the changes
    EXPECT_FALSE(another_process_can_write(kSameData));
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_TRUE(another_process_can_write(kSameData));
}

TEST_F(RecordFaultsTest, TheMarkLivesFromTheFirstChangeToTheNextSave) {
    lay_out();
    EXPECT_EQ(dirty_mark_name(kClientes), dir.runtime() + "\\clientes.DRT");
    FileRef ref;
    ASSERT_EQ(dat_ref(kClientes, ref), 0);
    ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
    EXPECT_EQ(insert(kClientes, cliente("000004")), kPermissionDenied);
    EXPECT_FALSE(dirty_mark_present(ref));  // a reader never marks
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    EXPECT_FALSE(dirty_mark_present(ref));  // opening is no change
    ASSERT_EQ(find("000002"), 0);
    ASSERT_EQ(command(command_flag::kRewrite, cliente("000002", "Luis", "Soria")), 0);
    EXPECT_TRUE(dirty_mark_present(ref));
    ASSERT_EQ(dat_refresh(kClientes, 0), 0);
    EXPECT_FALSE(dirty_mark_present(ref));
    ASSERT_EQ(find("000003"), 0);
    ASSERT_EQ(command(command_flag::kDelete), 0);
    EXPECT_TRUE(dirty_mark_present(ref));
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_FALSE(dirty_mark_present(ref));
    EXPECT_EQ(pair_problem(), "");
}

TEST_F(RecordFaultsTest, AMarkThatCannotBeMadeStopsTheChange) {
    lay_out();
    const std::string data = dir.read("clientes.FD");
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    for (const FileCall kind : {FileCall::Open, FileCall::Sync}) {
        core::err_clear();
        core::file_fault_arm(kind, 1);
        EXPECT_GE(insert(kClientes, cliente("000004")), core::err::kFirstError);
        EXPECT_EQ(error_text(), dirty_mark_name(kClientes));
        EXPECT_EQ(dir.read("clientes.FD"), data);
    }
    core::file_fault_clear();
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(pair_problem(), "");
}

TEST_F(RecordFaultsTest, ACloseSyncsTheDataThenReplacesTheIndexAndSyncsTheFolder) {
    lay_out();
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    ASSERT_EQ(insert(kClientes, cliente("000004", "Pepe", "Teruel")), 0);
    const auto start = calls();
    ASSERT_EQ(dat_close(kClientes), 0);
    const auto end = calls();
    // The data file, the index's temporary file and the folder are synced;
    // the index is written once, whole, and renamed into place; the mark goes.
    const std::array<std::uint64_t, kCallKinds> made = {1, 0, 1, 3, 1, 1, 0};
    for (int k = 0; k < kCallKinds; ++k) EXPECT_EQ(end[k] - start[k], made[k]) << k;
    // With nothing changed nothing is written or synced.
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    const auto quiet = calls();
    ASSERT_EQ(dat_close(kClientes), 0);
    for (int k : {2, 3, 4}) EXPECT_EQ(calls()[k], quiet[k]) << k;
}

TEST_F(RecordFaultsTest, ANewRecordNeverOverwritesOneTheIndexDoesNotKnow) {
    lay_out();
    // A record reached the data file but its index never did (a crash).
    const std::string stray = cliente("000007", "Rosa", "Lugo");
    dir.make_file("clientes.FD", dir.read("clientes.FD") + stray);
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    ASSERT_EQ(insert(kClientes, cliente("000004", "Pepe", "Teruel")), 0);
    EXPECT_EQ(dat_record_number(kClientes), 4u);
    EXPECT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.FD").substr(3 * 36, 36), stray);
}

}  // namespace
}  // namespace vtl::data
