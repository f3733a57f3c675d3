// The Copy window in the process: its modes, slot 23 holding the progress
// routine only while a copy runs (put back after a failure too), the
// current folder kept, and the question asked before a restore that no
// manifest vouches for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "data/data_fixture.h"
#include "data/lock_file.h"
#include "data/file_names.h"
#include "platform/headless.h"
#include "platform/os_dir.h"
#include "platform/os_tree.h"
#include "platform/ui_session.h"
#include "shell/copy_window.h"
#include "shell/file_chooser.h"

namespace vtl::shell {
namespace {

// An empty routine kept in the low-level hook slot, so each run can check that copy_window puts it
// back.
void earlier_routine() {}

class CopyWindowTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // One client is written and the files closed, so the copies have data and no file is held
        // open.
        declare_shop();
        ASSERT_EQ(data::dat_open(kClientes, 0), 2);
        ASSERT_EQ(insert(kClientes, cliente("000010", "Ana", "Avila")), 0);
        ASSERT_EQ(data::dat_close(kClientes), 0);
        dir.make_dir("bk");
        core::hook_set(&earlier_routine, core::hook::kLowLevel);
        // Records the text of every message box so tests can read the last one.
        platform::headless_layer().set_box_sink(
            [this](std::string_view, std::string_view text) { boxes.emplace_back(text); });
        // The current folder at the start. run checks that every copy leaves it unchanged.
        cwd_ = platform::os_current_dir();
    }
    void TearDown() override {
        platform::headless_layer().set_box_sink(nullptr);
        // An empty script, so no leftover steps reach later tests.
        platform::action_script().parse("", "t.script");
        core::hook_set(nullptr, core::hook::kLowLevel);
        DataTest::TearDown();
    }

    // Loads the script that answers the dialogs and runs one mode. After every path, success or
    // failure, it checks that the hook and the current folder are back. It then clears the error
    // so one run's text does not affect the next.
    core::ErrCode run(const std::string& mode, const std::string& script) {
        EXPECT_FALSE(platform::action_script().parse(script, "t.script"));
        boxes.clear();
        const core::ErrCode e = copy_window(mode);
        EXPECT_EQ(core::hook_get(core::hook::kLowLevel), &earlier_routine) << mode << " " << script;
        EXPECT_EQ(platform::os_current_dir(), cwd_);
        core::err_clear();
        return e;
    }
    // The folder names in bk. Each successful backup adds one set.
    std::vector<std::string> sets() const { return platform::os_folder_names(dir.os("bk")); }

    std::vector<std::string> boxes;
    std::string cwd_;
};

TEST_F(CopyWindowTest, ModesAnswerAndTheHookComesBackOnEveryPath) {
    // An unknown mode is refused with 148.
    EXPECT_EQ(run("7", ""), 148);
    EXPECT_EQ(run("0", "file nada\n"), core::err::kFileNotFound);
    int held = data::kNoLockHeld;
    // Holding the clients lock makes the backup fail with permission denied, and no set is left in
    // bk.
    ASSERT_EQ(data::lock_take(data::dat_lock_path(kClientes), held), 0);
    EXPECT_EQ(run("0", "file bk\n"), core::err::kPermissionDenied);
    data::lock_release(data::dat_lock_path(kClientes), held);
    EXPECT_TRUE(sets().empty());
    // An empty script gives no file, which counts as a cancel.
    EXPECT_EQ(run("0", ""), core::err::kCancelled);
    EXPECT_EQ(run("0", "file bk\n"), 0);
    ASSERT_EQ(sets().size(), 1u);
    ASSERT_FALSE(boxes.empty());
    // The first 37 characters of the last box are the completion message.
    EXPECT_EQ(boxes.back().substr(0, 37), "Proceso Completado Satisfactoriamente");
    // The backup folder was made with its parents, and the dialog starts there.
    EXPECT_TRUE(std::filesystem::is_directory(dir.os("Backups")));
}

TEST_F(CopyWindowTest, WithoutAManifestTheRestoreAsksFirst) {
    // A copy made by hand, with no manifest. It is taken before a second client is added, so
    // restoring it visibly changes the live file.
    dir.make_dir("hand");
    std::filesystem::copy(dir.os("clientes.FD"), dir.os("hand/clientes.FD"));
    std::filesystem::copy(dir.os("clientes.DIR"), dir.os("hand/clientes.DIR"));
    ASSERT_EQ(data::dat_open(kClientes, 0), 0);
    ASSERT_EQ(insert(kClientes, cliente("000020", "Luis", "Soria")), 0);
    ASSERT_EQ(data::dat_close(kClientes), 0);
    const std::string now = dir.read("clientes.FD");
    // Answering N cancels the restore and leaves the live file as it was.
    EXPECT_EQ(run("1", "file hand/clientes.FD\nanswer N\n"), core::err::kCancelled);
    EXPECT_EQ(dir.read("clientes.FD"), now);
    // Headless with nobody to answer: no.
    EXPECT_EQ(run("1", "file hand/clientes.FD\n"), core::err::kCancelled);
    // Answering S restores: the live file then matches the copy byte for byte.
    EXPECT_EQ(run("1", "file hand/clientes.FD\nanswer S\n"), 0);
    EXPECT_EQ(dir.read("clientes.FD"), dir.read("hand/clientes.FD"));
}

TEST_F(CopyWindowTest, TheFileChooserOffersItsKindThenEverythingAndTakesTheScriptsFile) {
    EXPECT_EQ(file_chooser_filter(chooser_kind::kPdf), "Ficheros PDF (*.PDF)|*.PDF|Todos (*.*)|*.*");
    EXPECT_EQ(file_chooser_filter(chooser_kind::kStructure | chooser_kind::kAppPrefix),
              "Ficheros de Estructura (*.DAT)|*.DAT|Todos (*.*)|*.*");
    EXPECT_EQ(file_chooser_filter(0), "Todos (*.*)|*.*");
    // The second "file" line has no path, which the next chooser reads as a cancel.
    ASSERT_FALSE(platform::action_script().parse("file bk/VT_1/clientes.FD\nfile\n", "t.script"));
    // With kKeepFolder the chosen path comes back as it was given, with its slashes turned to
    // backslashes.
    EXPECT_EQ(file_chooser(ChooserMode::Open, chooser_kind::kKeepFolder), "bk\\VT_1\\clientes.FD");
    EXPECT_EQ(file_chooser(ChooserMode::Save, chooser_kind::kPdf), "");
}

}  // namespace
}  // namespace vtl::shell
