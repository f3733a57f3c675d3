// The backup and restore windows killed by the failure switch
// (VENTALIO_FAULT) at each write, sync and rename of the run, and torn at
// each write: the earlier set stays as it was and there is no new set or a
// whole one whose manifest tells the truth; the customers' pair is the old
// one or the restored one with every record; and the next run succeeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/fault_runs.h"
#include "core/sha256.h"
#include "data/manifest.h"

namespace {

namespace fs = std::filesystem;
using vtl::test::Collect;
using vtl::test::Contents;
using vtl::test::RunResult;
using vtl::test::ScratchFolder;


std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::map<std::string, std::string> files_of(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = read_file(e.path().string());
    return out;
}

std::vector<std::string> sets_in(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("VT_", 0) == 0) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// "" when the set's manifest is whole and lists its files as they are.
std::string set_problem(const std::string& set) {
    vtl::data::Manifest m;
    if (!vtl::data::manifest_parse(read_file(set + "/MANIFEST.TXT"), m)) return "no whole manifest";
    if (m.files.size() + 1 != files_of(set).size()) return "files not listed";
    for (const vtl::data::ManifestEntry& e : m.files) {
        const std::string bytes = read_file(set + "/" + e.path);
        if (static_cast<std::int64_t>(bytes.size()) != e.size || vtl::core::sha256_hex(bytes) != e.sha256)
            return e.path + " does not match";
    }
    return "";
}

// Runs the window command with the script, the switch set when given.
RunResult run_copy(const ScratchFolder& shop, const std::string& mode, const std::string& script,
                   const std::string& fault = "") {
    write_file(shop.path() + "/copia.script", script);
    return vtl::test::run_program("ventalio", "\"/RUN:'Copy " + mode + "'\"", shop.path(), Collect::Err, "",
                                  "VENTALIO_SCRIPT=copia.script" + (fault.empty() ? "" : " VENTALIO_FAULT=" + fault));
}

class CopyCrash : public ::testing::Test {
protected:
    CopyCrash() : shop_("vtl_copy_crash_", Contents::TestShop) {}
    void SetUp() override {
        // The customers alone, so that every call of a run is struck in
        // reasonable time: the other files go (a declared file without data
        // has nothing in a set).
        for (const char* other : {"articulos", "albaranes", "alblineas"})
            for (const char* ext : {".FD", ".DIR"}) fs::remove(shop_.path() + "/" + other + ext);
        fs::create_directory(shop_.path() + "/bk");
        ASSERT_EQ(run_copy(shop_, "0", "file bk\n").status, 0);
        earlier_ = sets_in(shop_.path() + "/bk").at(0);
        earlier_files_ = files_of(bk(earlier_));
        // Since then a customer's tax number changed (no key changes).
        std::string data = read_file(shop_.path() + "/clientes.FD");
        data[40] = 'Z';
        write_file(shop_.path() + "/clientes.FD", data);
        data_ = data;
        index_ = read_file(shop_.path() + "/clientes.DIR");
    }
    std::string bk(const std::string& name = "") const { return shop_.path() + "/bk" + (name.empty() ? "" : "/" + name); }
    // bk holds the earlier set only; the pair is as the shop left it.
    void reset() {
        for (const auto& e : fs::directory_iterator(bk()))
            if (e.path().filename() != earlier_) fs::remove_all(e.path());
        write_file(shop_.path() + "/clientes.FD", data_);
        write_file(shop_.path() + "/clientes.DIR", index_);
        fs::remove(shop_.path() + "/clientes.DRT");
    }
    // Every customer is found by its code through a read-write open.
    void expect_every_record(const std::string& data) {
        std::string args = "-e \"FILESEL('clientes')\" -e \"FN#FLEN('clientes')\"";
        std::string expected = "\n4\n";
        for (std::size_t at = 0; at + 77 <= data.size(); at += 77) {
            if (data[at] == '\x1B') continue;
            args += " -e \"FILEFIND('" + data.substr(at, 6) + "')\"";
            expected += "\n";
        }
        const RunResult r = vtl::test::run_program("ventalio-console", args, shop_.path(), Collect::Out);
        EXPECT_EQ(r.text, expected);
    }

    ScratchFolder shop_;
    std::string earlier_;
    std::map<std::string, std::string> earlier_files_;
    std::string data_;
    std::string index_;
};

TEST_F(CopyCrash, AKilledBackupLeavesNoSetOrAWholeOne) {
    for (const vtl::test::Strike& s : vtl::test::kKillWriteSyncRename) {
        const vtl::test::FaultSweep sweep = vtl::test::strike_each_call(
            s,
            [&](const std::string& fault) {
                reset();
                return run_copy(shop_, "0", "file bk\n", fault);
            },
            [&](const std::string& fault, const RunResult&) {
                SCOPED_TRACE(fault);
                EXPECT_EQ(files_of(bk(earlier_)), earlier_files_);
                const std::vector<std::string> sets = sets_in(bk());
                ASSERT_LE(sets.size(), 2u);
                if (sets.size() == 2) {
                    EXPECT_EQ(set_problem(bk(sets[1])), "");
                }
                // The next backup succeeds and clears what the dead one left.
                ASSERT_EQ(run_copy(shop_, "0", "file bk\n").status, 0);
                for (const auto& e : fs::directory_iterator(bk()))
                    EXPECT_EQ(e.path().filename().string().rfind("~backup", 0), std::string::npos) << e.path();
                EXPECT_EQ(set_problem(bk(sets_in(bk()).back())), "");
            });
        EXPECT_EQ(sweep.last.status, 0) << sweep.fault << sweep.last.text;
        EXPECT_GT(sweep.killed, 0) << s.name;
    }
}

TEST_F(CopyCrash, AKilledRestoreLeavesTheOldPairOrTheRestoredOne) {
    const std::string set_data = earlier_files_.at("clientes.FD");
    const std::string script = "file bk/" + earlier_ + "/clientes.FD\n";
    for (const vtl::test::Strike& s : vtl::test::kKillWriteSyncRename) {
        const vtl::test::FaultSweep sweep = vtl::test::strike_each_call(
            s,
            [&](const std::string& fault) {
                reset();
                return run_copy(shop_, "1", script, fault);
            },
            [&](const std::string& fault, const RunResult&) {
                SCOPED_TRACE(fault);
                const std::string now = read_file(shop_.path() + "/clientes.FD");
                EXPECT_TRUE(now == data_ || now == set_data);
                expect_every_record(now);
                EXPECT_EQ(files_of(bk(earlier_)), earlier_files_);
                ASSERT_EQ(run_copy(shop_, "1", script).status, 0);
                EXPECT_EQ(read_file(shop_.path() + "/clientes.FD"), set_data);
                EXPECT_EQ(read_file(shop_.path() + "/clientes.DIR"), earlier_files_.at("clientes.DIR"));
            });
        EXPECT_EQ(sweep.last.status, 0) << sweep.fault << sweep.last.text;
        EXPECT_GT(sweep.killed, 0) << s.name;
    }
}

}  // namespace
