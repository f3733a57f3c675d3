// Record files killed in the middle of their work: a child process changes
// two files through the record command and closes them, or saves the index
// of a changed file, and is killed at each write, sync, rename, remove and
// open it makes in turn, or has each write torn. After every death the
// files must hold every record the child was told was written, with its
// last content, none it was told was deleted, and no record twice; a pair
// without the mark of a change must agree; and the files open again for
// writing, repaired, where every such record is found by its key, a new
// record never lands on one already there, and the next close leaves a
// pair that agrees.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/crash_harness.h"
#include "data/data_fixture.h"
#include "data/navigation.h"
#include "data/record_command.h"
#include "data/record_edit.h"

namespace vtl::data {
namespace {

using core::FileCall;

struct FileUnderTest {
    int number;
    std::string name;         // the declared name
    test::PairLayout layout;
};

class RecordCrashTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
        files_ = {{kClientes, "clientes", {36, {{{0, 6}}, {{26, 10}, {0, 6}}}}},
                  {kLineas, "lineas", {20, {{{0, 10}}}}}};
    }

    // Lays the pair out as an earlier session left it and keeps its bytes,
    // so that every run starts from the same files without a session.
    void lay_out(const std::function<void()>& session) {
        session();
        ASSERT_EQ(dat_close_all(), 0);
        pristine_.clear();
        for (const FileUnderTest& f : files_)
            for (const char* ext : {".FD", ".DIR"}) pristine_[f.name + ext] = dir.read(f.name + ext);
    }
    void restore() const {
        for (const FileUnderTest& f : files_) ::unlink(dir.os(f.name + ".DRT").c_str());
        for (const auto& [name, bytes] : pristine_) std::ofstream(dir.os(name), std::ios::binary) << bytes;
    }

    // The records a run must leave, by file and key 1: what the session
    // left, then each report "put FILE KEY RECORD" or "gone FILE KEY".
    // "doing FILE KEY" comes before a change of a record already there: the
    // change that was under way when the child died may or may not have
    // reached the disk, or may have reached it torn.
    using Expected = std::map<int, std::map<std::string, std::string>>;
    Expected expected_after(const std::vector<std::string>& reports) const {
        Expected out;
        for (const FileUnderTest& f : files_) {
            out[f.number];
            for (const auto& [r, record] : test::pair_live_records(pristine_.at(f.name + ".FD"), f.layout.length))
                out[f.number][test::pair_key(f.layout, 0, record)] = record;
        }
        for (const std::string& line : reports) {
            if (line.rfind("put ", 0) == 0) {
                const int file = line[4] - '0';
                const std::size_t key_len = file == kClientes ? 6 : 10;
                const std::string key = line.substr(6, key_len);
                out[file][key] = line.substr(6 + key_len + 1);
            } else if (line.rfind("gone ", 0) == 0) {
                out[line[5] - '0'].erase(line.substr(7));
            }
        }
        return out;
    }
    // The key whose change was under way, if any: the last "doing" line not
    // followed by the report of its end.
    static std::string in_flight(const std::vector<std::string>& reports) {
        std::string key;
        for (const std::string& line : reports) {
            if (line.rfind("doing ", 0) == 0) key = line.substr(8);
            else if (line.rfind("done", 0) == 0) key.clear();
        }
        return key;
    }

    // What the disk holds against what the child was told, and the pair
    // where no mark says that it was being changed. `touched` holds every
    // key the work could have left (a change in flight may or may not be
    // there).
    void check_files(const std::string& where, const Expected& expected, const std::set<std::string>& touched,
                     const std::string& changing) {
        for (const FileUnderTest& f : files_) {
            std::map<std::string, std::vector<std::string>> live;
            for (const auto& [r, record] : test::pair_live_records(dir.read(f.name + ".FD"), f.layout.length))
                live[test::pair_key(f.layout, 0, record)].push_back(record);
            for (const auto& [key, records] : live) {
                EXPECT_EQ(records.size(), 1u) << where << ": " << f.name << " holds key " << key << " twice";
                const auto it = expected.at(f.number).find(key);
                if (it != expected.at(f.number).end()) continue;
                EXPECT_EQ(touched.count(key), 1u) << where << ": " << f.name << " holds " << key << ", never written";
            }
            for (const auto& [key, record] : expected.at(f.number)) {
                if (key == changing) continue;
                const auto it = live.find(key);
                ASSERT_NE(it, live.end()) << where << ": " << f.name << " lost " << key;
                EXPECT_EQ(it->second.front(), record) << where << ": " << f.name << " " << key;
            }
            if (!dir.exists(f.name + ".DRT")) {
                EXPECT_EQ(test::pair_problem(dir.read(f.name + ".FD"), dir.read(f.name + ".DIR"), f.layout), "")
                    << where << ": " << f.name << " without its mark";
            }
        }
    }

    // The files open again for writing (the pair repaired where the child
    // left it unsaved): every record the child was told of is found by its
    // key, a new record in each lands on a deleted record or past every
    // record of its data file, and once closed the pair agrees and no mark
    // is left.
    void reopen_and_add(const std::string& where, const Expected& expected, const std::string& changing) {
        core::err_clear();
        const std::string records[] = {cliente("000099", "Nuevo", "Cuenca"), linea("Z9", "1", "NUEVO")};
        for (std::size_t i = 0; i < files_.size(); ++i) {
            const FileUnderTest& f = files_[i];
            ASSERT_LT(dat_open(f.number, 0), core::err::kFirstError) << where;
            for (const auto& [key, record] : expected.at(f.number)) {
                if (key == changing) continue;
                EXPECT_EQ(dat_find(f.number, 1, core::strval_of(key), 0), 0) << where << ": " << f.name << " " << key;
                EXPECT_EQ(working(f.number), record) << where << ": " << f.name << " " << key;
            }
            const std::string data = dir.read(f.name + ".FD");
            ASSERT_EQ(insert(f.number, records[i]), 0) << where;
            const std::uint64_t at = static_cast<std::uint64_t>(dat_record_number(f.number)) * f.layout.length;
            EXPECT_TRUE(at + f.layout.length > data.size() || data[at] == test::kDeletedByte)
                << where << ": " << f.name << " record at " << at << " overwritten";
        }
        EXPECT_EQ(dat_close_all(), 0) << where;
        for (const FileUnderTest& f : files_) {
            EXPECT_FALSE(dir.exists(f.name + ".DRT")) << where << ": " << f.name;
            EXPECT_EQ(test::pair_problem(dir.read(f.name + ".FD"), dir.read(f.name + ".DIR"), f.layout), "")
                << where << ": " << f.name;
        }
    }

    std::vector<FileUnderTest> files_;
    std::map<std::string, std::string> pristine_;
};

// Writes the working record of `file` through the record command and says
// so when it is done.
void command(const test::ChildRun& run, std::uint16_t operation, int file, std::string_view record,
             std::string_view gone_key = {}) {
    if (!gone_key.empty()) run.say("doing " + std::to_string(file) + " " + std::string(gone_key));
    if (!record.empty() && dat_set_buffer(file, 1, core::strval_of(record)) != 0) ::_exit(3);
    const ErrCode e = dat_command(operation | command_flag::kNoRules, file, core::strval_of(""), core::strval_of(""));
    if (e >= core::err::kFirstError) ::_exit(4);
    if (!gone_key.empty()) run.say("gone " + std::to_string(file) + " " + std::string(gone_key));
    if (!record.empty()) {
        const std::size_t key_len = file == 1 ? 6 : 10;
        run.say("put " + std::to_string(file) + " " + std::string(record.substr(0, key_len)) + " " + std::string(record));
    }
    run.say("done");
}

void find_or_die(int file, std::string_view key) {
    if (dat_find(file, 1, core::strval_of(key), 0) != 0) ::_exit(5);
}

TEST_F(RecordCrashTest, ASessionOnTwoFilesKilledAtEveryCall) {
    lay_out([this] {
        ASSERT_EQ(dat_open(kClientes, 0), 2);
        ASSERT_EQ(dat_open(kLineas, 0), 2);
        ASSERT_EQ(insert(kClientes, cliente("000002", "Luis", "Madrid")), 0);
        ASSERT_EQ(insert(kClientes, cliente("000001", "Ana", "Zaragoza")), 0);
        ASSERT_EQ(insert(kClientes, cliente("000003", "Eva", "Huesca")), 0);
        ASSERT_EQ(insert(kLineas, linea("A1", "1", "PAN")), 0);
        ASSERT_EQ(insert(kLineas, linea("A1", "2", "LECHE")), 0);
    });
    const auto work = [this](const test::ChildRun& run) {
        run.arm();
        if (dat_open(kClientes, 0) >= core::err::kFirstError || dat_open(kLineas, 0) >= core::err::kFirstError)
            ::_exit(2);
        command(run, command_flag::kInsert, kClientes, cliente("000004", "Pepe", "Teruel"));
        command(run, command_flag::kInsert, kLineas, linea("A2", "1", "SAL"));
        find_or_die(kClientes, "000002");
        command(run, command_flag::kRewrite, kClientes, cliente("000009", "Luis", "Avila"), "000002");
        find_or_die(kClientes, "000003");
        command(run, command_flag::kDelete, kClientes, {}, "000003");
        find_or_die(kLineas, linea("A1", "1").substr(0, 10));
        command(run, command_flag::kDelete, kLineas, {}, linea("A1", "1").substr(0, 10));
        command(run, command_flag::kInsert, kClientes, cliente("000005", "Rosa", "Lugo"));
        command(run, command_flag::kInsert, kLineas, linea("A2", "2", "ACEITE"));
        if (dat_close(kLineas) != 0 || dat_close(kClientes) != 0) ::_exit(6);
        run.say("closed");
    };
    const std::set<std::string> touched = {"000002", "000003", "000004", "000005", "000009",
                                           linea("A1", "1").substr(0, 10), linea("A2", "1").substr(0, 10),
                                           linea("A2", "2").substr(0, 10)};
    // Untouched, the work runs to its end.
    restore();
    const test::ChildEnd whole = test::run_untouched(work);
    ASSERT_EQ(whole.exit_code, 0);
    ASSERT_EQ(whole.reports.back(), "closed");
    const std::vector<int> killed = test::kill_at_each_strike(
        test::kEveryDiskCall, [this] { restore(); }, work, [&](const std::string& where, const test::ChildEnd& end) {
            const Expected expected = expected_after(end.reports);
            check_files(where, expected, touched, in_flight(end.reports));
            reopen_and_add(where, expected, in_flight(end.reports));
        });
    for (std::size_t i = 0; i < killed.size(); ++i) EXPECT_GT(killed[i], 0) << test::kEveryDiskCall[i].name;
}

TEST_F(RecordCrashTest, AnIndexSaveKilledAtEveryCall) {
    // Sixty customers, so that the index is more than a few bytes.
    lay_out([this] {
        ASSERT_EQ(dat_open(kClientes, 0), 2);
        for (int i = 0; i < 60; ++i) {
            const std::string code = std::to_string(100000 + (i * 37) % 1000);
            ASSERT_EQ(insert(kClientes, cliente(code, "Cliente", i % 2 ? "Huesca" : "Teruel")), 0);
        }
    });
    const auto work = [](const test::ChildRun& run) {
        if (dat_open(kClientes, 0) >= core::err::kFirstError) ::_exit(2);
        command(run, command_flag::kInsert, kClientes, cliente("200000", "Pepe", "Teruel"));
        find_or_die(kClientes, "100037");
        command(run, command_flag::kRewrite, kClientes, cliente("300000", "Luis", "Avila"), "100037");
        find_or_die(kClientes, "100074");
        command(run, command_flag::kDelete, kClientes, {}, "100074");
        // Only the save is struck.
        run.arm();
        if (dat_close(kClientes) != 0) ::_exit(6);
        run.say("closed");
    };
    const std::set<std::string> touched = {"100037", "100074", "200000", "300000"};
    const std::vector<int> killed = test::kill_at_each_strike(
        test::kEveryDiskCall, [this] { restore(); }, work, [&](const std::string& where, const test::ChildEnd& end) {
            // Every change was made before the save began.
            ASSERT_GE(end.reports.size(), 4u) << where;
            const Expected expected = expected_after(end.reports);
            check_files(where, expected, touched, in_flight(end.reports));
            reopen_and_add(where, expected, in_flight(end.reports));
        });
    for (std::size_t i = 0; i < killed.size(); ++i) {
        if (test::kEveryDiskCall[i].kind != FileCall::Open) {
            EXPECT_GT(killed[i], 0) << test::kEveryDiskCall[i].name;
        }
    }
}

}  // namespace
}  // namespace vtl::data
