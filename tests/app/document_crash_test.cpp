// The second delivery-note script struck by the failure switch: in the test
// shop, after note1.txt has saved note 000101, note2.txt (find the note,
// change line 2's quantity, delete line 1, save) runs with VENTALIO_FAULT
// killing it at each write, sync and rename in turn and tearing each write.
// After every kill a read-write open of the three files leaves the header,
// lines and articles files (data and index) byte for byte as after the
// first script or as after the second, never a mix, with indexes that
// agree and no journal. With each write failing instead, every failure is
// shown: one inside the save leaves the first copy and the note on screen;
// a failed index save as the window closes leaves the second copy and a
// mark, so the next open rebuilds that index.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/fault_runs.h"
#include "data/crash_harness.h"

namespace {

namespace fs = std::filesystem;
using vtl::test::Collect;
using vtl::test::Contents;
using vtl::test::RunResult;
using vtl::test::ScratchFolder;

const std::string kFixture = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop";

// The three files of a note and how their records are keyed.
const std::map<std::string, vtl::test::PairLayout> kPairs = {
    {"albaranes", {24, {{{0, 6}}, {{6, 6}, {0, 6}}}}},
    {"alblineas", {49, {{{0, 9}}}}},
    {"articulos", {60, {{{0, 10}}, {{10, 30}}}}},
};

using Files = std::map<std::string, std::string>;  // "albaranes.FD" -> bytes

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Files note_files(const std::string& folder, const std::string& prefix = "", const std::string& suffix = "") {
    Files out;
    for (const auto& [name, layout] : kPairs)
        for (const char* ext : {".FD", ".DIR"}) out[name + ext] = read(folder + "/" + prefix + name + ext + suffix);
    return out;
}

// Which copy the files are: "first", "second" or a description of the mix.
std::string which(const Files& now, const Files& first, const Files& second) {
    if (now == first) return "first";
    if (now == second) return "second";
    std::string mix = "a mix:";
    for (const auto& [name, bytes] : now)
        mix += " " + name + (bytes == first.at(name) ? "=first" : bytes == second.at(name) ? "=second" : "=neither");
    return mix;
}

class DocumentCrash : public ::testing::Test {
protected:
    void SetUp() override {
        const RunResult r = run_note("note1.txt", "");
        ASSERT_EQ(r.status, 0) << r.text;
        ASSERT_EQ(note_files(shop_.path()), first_);
        session_ = read(shop_.path() + "/VTFSTAT.DAT");
    }

    RunResult run_note(const std::string& script, const std::string& fault) const {
        fs::remove(shop_.path() + "/t.txt");
        return vtl::test::run_program(
            "ventalio", "\"/RUN:'LnManMain ALBARAN'\"", shop_.path(), Collect::Err, "",
            "VENTALIO_SCRIPT=" + script + " VENTALIO_TRANSCRIPT=t.txt" + (fault.empty() ? "" : " VENTALIO_FAULT=" + fault));
    }

    // The files as the first script left them, and nothing a dead run left.
    void reset() const {
        for (const auto& [name, bytes] : first_) std::ofstream(shop_.path() + "/" + name, std::ios::binary) << bytes;
        std::ofstream(shop_.path() + "/VTFSTAT.DAT", std::ios::binary) << session_;
        for (const char* gone : {"ROLLBACK.JNL", "albaranes.DRT", "alblineas.DRT", "articulos.DRT", "VTlog.txt"})
            fs::remove(shop_.path() + "/" + gone);
    }

    // Opens the three files for reading and writing, as the next program
    // to use them would.
    void reopen(const std::string& where) const {
        const RunResult r = vtl::test::run_program(
            "ventalio-console", "-e \"FILESEL('albaranes;4,alblineas;4,articulos')\"", shop_.path(), Collect::Out);
        ASSERT_EQ(r.status, 0) << where;
        ASSERT_EQ(r.text, "\n") << where;
    }

    void expect_whole(const std::string& where) const {
        const Files now = note_files(shop_.path());
        const std::string copy = which(now, first_, second_);
        EXPECT_TRUE(copy == "first" || copy == "second") << where << ": " << copy;
        EXPECT_FALSE(fs::exists(shop_.path() + "/ROLLBACK.JNL")) << where;
        for (const auto& [name, layout] : kPairs) {
            EXPECT_FALSE(fs::exists(shop_.path() + "/" + name + ".DRT")) << where << " " << name;
            EXPECT_EQ(vtl::test::pair_problem(now.at(name + ".FD"), now.at(name + ".DIR"), layout), "")
                << where << " " << name;
        }
    }

    ScratchFolder shop_{"vtl_doc_crash_", Contents::TestShop};
    const Files first_ = note_files(kFixture, "note1.", ".golden");
    const Files second_ = note_files(kFixture, "note2.", ".golden");
    std::string session_;
};

TEST_F(DocumentCrash, TheSecondNoteKilledAnywhereIsTheFirstOrTheSecondCopyAfterTheNextOpen) {
    // Untouched, the second script leaves the second copy.
    reset();
    const RunResult whole = run_note("note2.txt", "");
    ASSERT_EQ(whole.status, 0) << whole.text;
    ASSERT_EQ(note_files(shop_.path()), second_);
    for (const vtl::test::Strike& s : vtl::test::kKillWriteSyncRename) {
        const vtl::test::FaultSweep sweep = vtl::test::strike_each_call(
            s,
            [&](const std::string& fault) {
                reset();
                return run_note("note2.txt", fault);
            },
            [&](const std::string& fault, const RunResult&) {
                reopen(fault);
                expect_whole(fault);
            });
        EXPECT_EQ(sweep.last.status, 0) << sweep.fault << "\n" << sweep.last.text;
        EXPECT_EQ(note_files(shop_.path()), second_) << sweep.fault;
        EXPECT_GT(sweep.killed, 0) << s.name;
    }
}

// The transcript after the first error box: what the window did once the
// failure was shown.
std::string after_the_box(const std::string& transcript) {
    const std::size_t box = transcript.find("box \"Alerta");
    return box == std::string::npos ? std::string() : transcript.substr(box);
}

TEST_F(DocumentCrash, EveryFailedWriteIsShownAndOneInsideTheSaveKeepsTheFirstCopyAndTheNote) {
    int failed_in_save = 0;
    int failed_at_close = 0;
    std::uint32_t n = 1;
    for (;; ++n) {
        ASSERT_LT(n, 300u);
        const std::string fault = vtl::test::fault_text(vtl::core::FileCall::Write, n, vtl::core::FileFault::Fail);
        reset();
        const RunResult r = run_note("note2.txt", fault);
        const std::string copy = which(note_files(shop_.path()), first_, second_);
        const std::string transcript = read(shop_.path() + "/t.txt");
        if (r.text.find("Alerta de Mensaje Fatal") == std::string::npos) {
            const bool marked = std::any_of(kPairs.begin(), kPairs.end(), [&](const auto& pair) {
                return fs::exists(shop_.path() + "/" + pair.first + ".DRT");
            });
            // Past the last write: nothing failed and the note is saved.
            if (!marked && copy == "second") break;
            ADD_FAILURE() << fault << ": a failed write was not shown\n" << r.text;
            continue;
        }
        if (r.text.find("Error de Escritura") == std::string::npos) {
            // An index that cannot be saved as the window closes is shown;
            // its mark makes the next open rebuild the index, so the note
            // is still whole and saved.
            ++failed_at_close;
            reopen(fault);
            expect_whole(fault);
            EXPECT_EQ(note_files(shop_.path()), second_) << fault;
            continue;
        }
        EXPECT_TRUE(copy == "first" || copy == "second") << fault << ": " << copy;
        expect_whole(fault);
        if (copy != "first" || transcript.find("window 1 open") == std::string::npos) continue;
        // The save failed: the note stays on screen with its two lines, no
        // new document is started.
        ++failed_in_save;
        const std::string after = after_the_box(transcript);
        ASSERT_FALSE(after.empty()) << fault << "\n" << transcript;
        EXPECT_EQ(after.find("rows 1 3200 0"), std::string::npos) << fault << "\n" << after;
        EXPECT_EQ(after.find("text 1 2000 \"\""), std::string::npos) << fault << "\n" << after;
        const std::size_t rows = transcript.rfind("rows 1 3200 ");
        ASSERT_NE(rows, std::string::npos) << fault;
        EXPECT_EQ(transcript.compare(rows, 14, "rows 1 3200 2\n"), 0) << fault << "\n" << transcript.substr(rows);
    }
    EXPECT_GT(failed_in_save, 0);
    EXPECT_GT(failed_at_close, 0);
}

}  // namespace
