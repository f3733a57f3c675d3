// Recovery after an interrupted session and the reorganisation window:
// what is rebuilt, what is said, and what is left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/env_table.h"
#include "core/hooks.h"
#include "data/data_fixture.h"
#include "data/navigation.h"
#include "platform/headless.h"
#include "platform/ui_session.h"
#include "shell/context.h"
#include "shell/messages/error_log.h"
#include "shell/reorg_window.h"
#include "shell/session_state.h"

namespace vtl::shell {
namespace {

namespace fs = std::filesystem;

// SetUp builds a customers file with four records and deletes 000020, so exactly one deleted
// record is waiting to be purged. It keeps the resulting data and index bytes so tests can put the
// pair back or compare against them. It marks the last session as interrupted by writing "1" to
// VTFSTAT.DAT, and collects every message box in boxes_ as "caption: text".
class RecoveryTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kApName, core::strval_of("VT01")), 0);
        declare_shop();
        // Four customers, one of them deleted; "lineas" has no data file.
        ASSERT_EQ(data::dat_open(kClientes, 0), 2);
        for (const char* code : {"000030", "000010", "000020", "000040"})
            ASSERT_EQ(insert(kClientes, cliente(code, "Nombre", "Teruel")), 0);
        // Positions on 000020 by key 1 so the delete below removes that record; the report later
        // counts it as "1 borrado eliminado".
        ASSERT_EQ(data::dat_find(kClientes, 1, core::strval_of("000020"), 0), 0);
        ASSERT_EQ(data::dat_delete(kClientes, 0), 0);
        ASSERT_EQ(data::dat_close(kClientes), 0);
        // Read after the close, so these are the bytes on disk that every case and the refusal
        // test compare against or copy back.
        data_ = dir.read("clientes.FD");
        index_ = dir.read("clientes.DIR");
        dir.make_file("VTFSTAT.DAT", "1");
        platform::headless_layer().set_box_sink([this](std::string_view caption, std::string_view text) {
            boxes_.push_back(std::string(caption) + ": " + std::string(text));
        });
    }
    void TearDown() override {
        // Ends any session a test left started before the headless UI is stopped and the fixture
        // folder goes away.
        session_state(session_stage::kEnd);
        platform::headless_layer().set_box_sink(nullptr);
        platform::ui_session_stop();
        DataTest::TearDown();
    }
    void script(const std::string& text) { ASSERT_FALSE(platform::action_script().parse(text, "t.script")); }
    // Lists the six-character codes in the order kNext walks them, and returns an empty list when
    // the file will not open. After a rebuild the walk gives 000010, 000030, 000040, which is code
    // order rather than the insertion order 30, 10, 20, 40.
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        if (data::dat_open(kClientes, 0) != 0) return out;
        // The loop starts at s = 0, so the record that open positions on is read before the first
        // move; it stops at the first nonzero status.
        for (core::ErrCode s = 0; s == 0; s = data::dat_move(kClientes, data::move_flag::kNext))
            out.push_back(working(kClientes).substr(0, 6));
        data::dat_close(kClientes);
        return out;
    }
    // An absent log reads as empty, so find() simply fails instead of the read erroring.
    std::string log() const { return dir.exists("VTlog.txt") ? dir.read("VTlog.txt") : ""; }
    std::vector<std::string> boxes_;
    std::string data_;
    std::string index_;
};

// The report box expected last: the caption, then CRLF-separated lines with one line per declared
// file.
constexpr std::string_view kDone =
    "Solicitud de Informaci\xF3n: Proceso Completado Satisfactoriamente\r\n\r\n"
    "clientes: 3 registros; 1 borrado eliminado\r\n"
    "lineas: sin fichero de datos, no se crea";

// "answer S" is a real answer, giving two boxes: the question, then the report. An empty script
// leaves nobody to answer, and so does "key Enter". In both of those cases recovery goes ahead
// unasked, shows only the report and writes "nadie puede contestar" to the log.
TEST_F(RecoveryTest, AnInterruptedSessionRebuildsEveryFileOnTheDiskAndSaysWhatWasDone) {
    struct Case {
        const char* script;
        bool asked;
    };
    const Case cases[] = {{"answer S\n", true}, {"", false}, {"key Enter\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        boxes_.clear();
        dir.make_file("clientes.FD", data_);
        dir.make_file("clientes.DIR", index_);
        dir.make_file("VTFSTAT.DAT", "1");
        fs::remove(dir.os("VTlog.txt"));
        script(c.script);
        ASSERT_EQ(session_state(session_stage::kStart), 0);
        // During the session the state byte stays "1"; only kEnd writes "0", as checked at the end
        // of the loop body.
        EXPECT_EQ(dir.read("VTFSTAT.DAT"), "1");
        ASSERT_FALSE(boxes_.empty());
        EXPECT_EQ(boxes_.back(), kDone);
        EXPECT_EQ(boxes_.size(), c.asked ? 2u : 1u);
        if (c.asked) {
            EXPECT_NE(boxes_.front().find("Ultima sesion interrumpida"), std::string::npos);
        }
        // Unasked, the run says so; either way the error log has the report.
        EXPECT_EQ(log().find("nadie puede contestar") != std::string::npos, !c.asked);
        EXPECT_NE(log().find("clientes: 3 registros; 1 borrado eliminado"), std::string::npos);
        EXPECT_FALSE(dir.exists("lineas.FD"));
        // Three live records at 36 bytes each, so the deleted record is gone from the data file
        // rather than just flagged.
        EXPECT_EQ(dir.read("clientes.FD").size(), 3u * 36);
        EXPECT_EQ(codes(), (std::vector<std::string>{"000010", "000030", "000040"}));
        session_state(session_stage::kEnd);
        EXPECT_EQ(dir.read("VTFSTAT.DAT"), "0");
    }
}

// Answering N returns kCancelled, and the data, index and state byte all stay exactly as SetUp
// left them.
TEST_F(RecoveryTest, RefusedItIs122AndTouchesNothing) {
    script("answer N\n");
    EXPECT_EQ(session_state(session_stage::kStart), core::err::kCancelled);
    EXPECT_EQ(dir.read("clientes.FD"), data_);
    EXPECT_EQ(dir.read("clientes.DIR"), index_);
    EXPECT_EQ(dir.read("VTFSTAT.DAT"), "1");
}

TEST_F(RecoveryTest, AnInterruptedReorganisationIsFinishedFromItsCopy) {
    // Only the .TMP copy remains of the data file; recovery rebuilds from it, says so in the
    // report line and removes the copy.
    fs::rename(dir.os("clientes.FD"), dir.os("clientes.TMP"));
    script("");
    ASSERT_EQ(session_state(session_stage::kStart), 0);
    EXPECT_NE(boxes_.back().find("clientes: 3 registros; 1 borrado eliminado; reorganizaci\xF3n interrumpida terminada"),
              std::string::npos);
    EXPECT_FALSE(dir.exists("clientes.TMP"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"000010", "000030", "000040"}));
}

TEST_F(RecoveryTest, TheFirstFailureStopsItNamingTheFileAndTheStateStaysOne) {
    // A copy smaller than the data file is not the reorganisation's to
    // finish: nothing of the pair may be emptied.
    dir.make_file("clientes.TMP", cliente("000099"));
    // Captured before the start so the failed recovery can be shown to leave the data file byte
    // for byte.
    const std::string data = dir.read("clientes.FD");
    script("");
    EXPECT_EQ(session_state(session_stage::kStart), core::err::kFileExists);
    // The failure's error text names the file the recovery stopped on, and no report box is shown.
    EXPECT_NE(error_text().find("clientes"), std::string::npos);
    EXPECT_EQ(dir.read("clientes.FD"), data);
    EXPECT_EQ(dir.read("VTFSTAT.DAT"), "1");
    EXPECT_TRUE(boxes_.empty());
    // The next start repeats it once the copy is dealt with.
    fs::remove(dir.os("clientes.TMP"));
    EXPECT_EQ(session_state(session_stage::kStart), 0);
    EXPECT_EQ(codes(), (std::vector<std::string>{"000010", "000030", "000040"}));
}

using LowLevel = void();
// Gives the hook a distinct address, so the test can check that the window restores exactly this
// function.
void previous_hook() {}

TEST_F(RecoveryTest, TheReorgWindowRebuildsTheChosenFileAndPutsHook23Back) {
    core::hook_set_as<LowLevel>(&previous_hook, core::hook::kLowLevel);
    struct Case {
        const char* script;
        core::ErrCode result;
    };
    // Each case also checks that the hook is back after a cancel or a failure. The rebuild happens
    // once, so after the loop the codes are in order and lineas.FD still does not exist.
    const Case cases[] = {{"pick 1\n", 0}, {"pick 0\n", core::err::kCancelled}, {"pick 2\n", core::err::kFileNotFound}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        boxes_.clear();
        script(c.script);
        EXPECT_EQ(reorg_window(), c.result);
        EXPECT_EQ(core::hook_get_as<LowLevel>(core::hook::kLowLevel), &previous_hook);
        EXPECT_EQ(boxes_.size(), c.result == 0 ? 1u : 0u);
    }
    EXPECT_EQ(codes(), (std::vector<std::string>{"000010", "000030", "000040"}));
    EXPECT_FALSE(dir.exists("lineas.FD"));
    // Clears the hook so it does not outlive this test.
    core::hook_set(nullptr, core::hook::kLowLevel);
}

}  // namespace
}  // namespace vtl::shell
