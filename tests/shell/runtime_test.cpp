/*
 * These tests check the runtime's start and stop stages against a scripted application callback.
 * start() wraps runtime_start with an AppDescriptor whose callback, recording_callback, logs each
 * call number in the global g_script. The callback returns that stage's configured result, and can
 * set a language in stage 1 or evaluate an expression in stage 2. The fixture copies the shop
 * dictionary as VTDICC.DAT and ZZDICC.DAT into a temporary folder and makes that folder current.
 * TearDown stops the core and restores the previous folder, and loop-based tests call core_stop
 * between starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/context.h"
#include "core/arena.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "data/declarations.h"
#include "expr/language/evaluator.h"
#include "platform/temp_folder.h"
#include "shell/runtime.h"
#include "shell/menu_session.h"
#include "shell/startup_steps.h"

namespace vtl::shell {
namespace {

using core::ErrCode;

// Per-test script for the callback: the calls received and the result each stage returns. Empty
// strings switch off the stage 1 language change and the stage 2 evaluation.
struct Script {
    std::vector<int> calls;
    ErrCode stage1 = 0;
    ErrCode stage2 = 0;
    ErrCode stage3 = 0;
    std::string lang_in_stage1;
    std::string eval_in_stage2;
};
// Global because the descriptor takes a plain function pointer, which cannot carry state.
Script g_script;

ErrCode recording_callback(int call) {
    g_script.calls.push_back(call);
    switch (stage_of(call)) {
        case 1:
            if (!g_script.lang_in_stage1.empty())
                core::env_set(0, core::env::kLangCode, core::strval_of(g_script.lang_in_stage1));
            return g_script.stage1;
        case 2:
            if (!g_script.eval_in_stage2.empty()) {
                // The evaluation runs inside its own scratch scope, so its temporaries end with
                // this block.
                core::ScratchScope scope;
                expr::expr_eval(core::strval_of(g_script.eval_in_stage2));
            }
            return g_script.stage2;
        default: return g_script.stage3;
    }
}

std::string env_text(int section, int slot) { return std::string(core::env_get(section, slot).view()); }

class RuntimeTest : public ::testing::Test {
protected:
    // The start loads the application's dictionary: these runs find the
    // test shop's, under the prefixes VT and ZZ, in the current folder.
    void SetUp() override {
        g_script = Script{};
        // Called before the dictionaries are copied and the folder changes.
        runtime_prepare(nullptr);
        const std::filesystem::path dictionary =
            std::filesystem::path(VENTALIO_SOURCE_DIR) / "tests" / "fixtures" / "shop" / "VTDICC.DAT";
        for (const char* name : {"VTDICC.DAT", "ZZDICC.DAT"})
            std::filesystem::copy_file(dictionary, std::filesystem::path(folder_.path()) / name);
        previous_ = std::filesystem::current_path();
        // The start looks for the dictionary in the current folder, so the copies must be
        // reachable here; TearDown puts the old folder back.
        std::filesystem::current_path(folder_.path());
    }
    void TearDown() override {
        // Resets the console flag so one test's setting cannot leak into the next.
        runtime_take_missing_dictionary_as_none(false);
        core::core_stop();
        std::filesystem::current_path(previous_);
    }

    // Flags default to 2; tests also pass 0 (no short-code check) and 6, which adds flag 4 so a
    // missing or broken dictionary is taken as none. Stderr is captured around the start so the
    // error text it shows lands in shown_.
    ErrCode start(std::string_view code, std::uint8_t flags = 2, std::string_view line = "ventalio") {
        AppDescriptor app{code, "Ventalio para Windows B\xE1sico", flags, &recording_callback};
        ::testing::internal::CaptureStderr();
        const ErrCode e = runtime_start(line, app);
        shown_ = ::testing::internal::GetCapturedStderr();
        return e;
    }
    std::string shown_;
    test::TempFolder folder_;
    std::filesystem::path previous_;
};

TEST_F(RuntimeTest, StartRunsBothStagesAndStoresTheSettings) {
    ASSERT_EQ(start("VTLAPL00:ZarozErevu"), 0);
    // One call per stage, 33 for stage 1 and 34 for stage 2, with no stage 3 during a start.
    EXPECT_EQ(g_script.calls, (std::vector<int>{2 * 16 + 1, 2 * 16 + 2}));
    EXPECT_EQ(env_text(0, core::env::kApName), "VTLAPL00:ZarozErevu");
    EXPECT_EQ(env_text(0, core::env::kApDesc), "Ventalio para Windows B\xE1sico");
    EXPECT_EQ(env_text(0, core::env::kLangCode), "ES");
    EXPECT_EQ(env_text(0, core::env::kCmdLine), "ventalio");
    const std::string locale = env_text(0, core::env::kLocale);
    // The expected value is two quoted groups, each followed by a NUL byte, with a trailing blank.
    EXPECT_EQ(locale, std::string(",.'0123456789,-D',' NS','  ,NO,SI'") + '\0' +
                          "'Enero,Febrero,Marzo,Abril,Mayo,Junio,Julio,Agosto,Septiembre,Octubre,Noviembre,"
                          "Diciembre','[D] de [M] de [Y]'" + '\0' + ' ');
    EXPECT_TRUE(shown_.empty());
}

TEST_F(RuntimeTest, CommandLineSetsTheApplicationCodeAndTrace) {
    struct Case {
        const char* line;
        const char* apname;
        int trace;
    };
    // /APNAME replaces only the part before the colon and is upper-cased (zz02 becomes ZZ02). The
    // /, - and -- prefixes are all accepted. The trace ends one above the value given, for example
    // 8 gives 9, and with no option it is 1.
    const Case cases[] = {
        {"ventalio", "VTLAPL00:ZarozErevu", 1},
        {"ventalio /APNAME:ZZ01 /TRACE:8", "ZZ01:ZarozErevu", 9},
        {"ventalio -apname:zz02 --TRACE:256", "ZZ02:ZarozErevu", 257},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(start("VTLAPL00:ZarozErevu", 2, c.line), 0) << c.line;
        EXPECT_EQ(env_text(0, core::env::kApName), c.apname) << c.line;
        EXPECT_EQ(trace_get(), c.trace) << c.line;
        core::core_stop();
    }
}

TEST_F(RuntimeTest, OneCharacterCodeFromTheCommandLineFailsWith156) {
    // The short code from the command line is still stored before the start fails with 156.
    EXPECT_EQ(start("VTLAPL00:ZarozErevu", 2, "ventalio /APNAME:Z"), 156);
    EXPECT_EQ(env_text(0, core::env::kApName), "Z:ZarozErevu");
}

TEST_F(RuntimeTest, LanguageSetInStageOneIsKept) {
    g_script.lang_in_stage1 = "EN";
    ASSERT_EQ(start("VTLAPL00:ZarozErevu"), 0);
    EXPECT_EQ(env_text(0, core::env::kLangCode), "EN");
}

TEST_F(RuntimeTest, OneCharacterCodeEndsWith156AfterStageTwo) {
    // The short-code failure comes only after both stages have run, and its message is shown on
    // stderr.
    EXPECT_EQ(start("V:ZarozErevu"), 156);
    EXPECT_EQ(g_script.calls.size(), 2u);
    EXPECT_NE(shown_.find("LOADSTRERROR"), std::string::npos) << shown_;
}

TEST_F(RuntimeTest, StageTwoFailureReplacesTheShortCodeResult) {
    g_script.stage2 = 164;
    // Stage 2's 164 is what start returns instead of the short-code 156, and its "Fichero no
    // encontrado" message is shown.
    EXPECT_EQ(start("V"), 164);
    EXPECT_NE(shown_.find("Fichero no encontrado"), std::string::npos) << shown_;
}

TEST_F(RuntimeTest, ShortCodeIsNotCheckedWithoutTheDictionaryFlag) {
    EXPECT_EQ(start("V", 0), 0);
}

TEST_F(RuntimeTest, SmallStageOneAnswerEndsTheStartSilently) {
    g_script.stage1 = 50;
    // Stage 1's answer of 50 is returned as is; stage 2 never runs and nothing is shown.
    EXPECT_EQ(start("VTLAPL00:ZarozErevu"), 50);
    EXPECT_EQ(g_script.calls.size(), 1u);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(RuntimeTest, SuccessfulStartClearsTheErrorTextAndPendingError) {
    g_script.stage1 = 0;
    ASSERT_EQ(start("VTLAPL00:ZarozErevu"), 0);
    EXPECT_EQ(env_text(core::env::kEnvVar, core::env::kErrorText), "");
    EXPECT_EQ(core::err_pending().code, 0);
}

TEST_F(RuntimeTest, StopPicksSessionThenStageThreeThenFreeing) {
    struct Case {
        ErrCode session, stage3, exit;
    };
    const Case cases[] = {{145, 0, 145}, {122, 0, 0}, {0, 130, 130}, {0, 5, 0}, {0, 0, 0}, {200, 130, 200}};
    for (const Case& c : cases) {
        ASSERT_EQ(start("VTLAPL00:ZarozErevu"), 0);
        g_script.stage3 = c.stage3;
        EXPECT_EQ(runtime_stop(&recording_callback, c.session), c.exit) << c.session << " " << c.stage3;
        EXPECT_EQ(stage_of(g_script.calls.back()), 3);
        g_script = Script{};
    }
}

// A command run from RUN starts clean: an error text or a pending error
// left by the start never shows in its error box.
TEST_F(RuntimeTest, ARunCommandShowsItsOwnErrorNotOneLeftFromTheStart) {
    ASSERT_EQ(start("VTLAPL00:ZarozErevu", 2, "ventalio /RUN:'Nada'"), 0);
    // Leaves an error text and a forced pending error after the start, so the command must clear
    // both before it reports its own 163.
    core::env_set_error_text(130, core::strval_of("resto del arranque"), false);
    core::err_raise(core::kRaiseForce, core::Origin::DataFile, 130);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(menu_session(""), 163);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("resto del arranque"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Proceso no definido"), std::string::npos) << shown;
    EXPECT_NE(core::err_pending().origin, core::Origin::DataFile);
}

// The dictionary's steps: the load, its second try from DPATH, flag 4, the
// console's "no dictionary", and a variable per file.
TEST_F(RuntimeTest, EachDeclaredFileNamesAVariableHoldingItsNumber) {
    ASSERT_EQ(start("VTLAPL00:ZarozErevu"), 0);
    // Each declared file names a variable holding its number from 1 to 4. The upper-case CLIENTES
    // evaluates to empty, so the names match only in the case declared.
    const std::pair<const char*, const char*> cases[] = {
        {"clientes", "1"}, {"articulos", "2"}, {"facturas", "3"}, {"lineas", "4"}, {"CLIENTES", ""}};
    for (const auto& [name, number] : cases) {
        core::ScratchScope scope;
        EXPECT_EQ(std::string(expr::expr_eval_text(core::strval_of(name)).view()), number) << name;
    }
}

TEST_F(RuntimeTest, ADictionaryMissingHereIsFoundInDpathOnTheSecondTry) {
    folder_.make_dir("defs");
    // With the dictionary only under defs, the first load misses and the second try through /DPATH
    // finds it.
    std::filesystem::rename(folder_.os("VTDICC.DAT"), folder_.os("defs/VTDICC.DAT"));
    const std::string line = "ventalio /DPATH:'" + folder_.path() + "/defs'";
    ASSERT_EQ(start("VTLAPL00:ZarozErevu", 2, line), 0) << shown_;
    EXPECT_EQ(data::decl_file_count(), 6);   // the test shop's files
    EXPECT_EQ(env_text(0, core::env::kDocPath), folder_.path() + "/defs");  // as DPATH gives it
}

TEST_F(RuntimeTest, DictionaryFailuresStopTheStartUnlessTakenAsNone) {
    std::string thirty_one;
    // Builds 31 file declarations of two lines each; even with flag 4 this fails with 161 rather
    // than being taken as none.
    for (int i = 1; i <= 31; ++i) thirty_one += "01*  *01f" + std::to_string(i) + "\r\n01       001 AX\r\n";
    const char* kMissing = nullptr;
    struct Case {
        const char* what;
        const char* dictionary;   // VTDICC.DAT, none when null
        std::uint8_t flags;
        bool console;
        ErrCode code;
        int files;
    };
    const Case cases[] = {
        {"missing", kMissing, 2, false, 164, 0},
        {"missing, flag 4", kMissing, 6, false, 0, 0},
        {"missing, console", kMissing, 2, true, 0, 0},
        {"broken line", "01*  *01a\r\n01       0x4 AX\r\n", 2, false, 156, 0},
        {"broken line, flag 4", "01*  *01a\r\n01       0x4 AX\r\n", 6, false, 0, 0},
        {"broken line, console", "01*  *01a\r\n01       0x4 AX\r\n", 2, true, 156, 0},
        {"31 files, flag 4", thirty_one.c_str(), 6, false, 161, 0},
        {"missing include, console", "01*$*01XX\r\n", 2, true, 164, 0},
        {"good", "01*  *01a\r\n01       004 AX\r\n", 2, true, 0, 1},
    };
    // DPATH points at a folder that does not exist, so a missing dictionary stays missing on the
    // second try.
    const std::string line = "ventalio /DPATH:'" + folder_.path() + "/nowhere'";
    for (const Case& c : cases) {
        std::filesystem::remove(folder_.os("VTDICC.DAT"));
        if (c.dictionary != nullptr) folder_.make_file("VTDICC.DAT", c.dictionary);
        runtime_take_missing_dictionary_as_none(c.console);
        EXPECT_EQ(start("VTLAPL00:ZarozErevu", c.flags, line), c.code) << c.what;
        EXPECT_EQ(data::decl_file_count(), c.files) << c.what;
        if (c.code == 164) {
            EXPECT_NE(shown_.find("Fichero no encontrado"), std::string::npos) << c.what << shown_;
        }
        // Declarations and core state are cleared between cases so each start counts only its own
        // dictionary's files.
        data::declarations_clear();
        core::core_stop();
    }
}

TEST_F(RuntimeTest, FilesLeftOpenAreClosedAtTheEndAndAfterAFailedStart) {
    // FILESEL opens clientes during stage 2, and its lock file holds one blank while it is open. A
    // normal stop removes the lock, and a start that fails in stage 2 must also close the file and
    // drop all declarations.
    g_script.eval_in_stage2 = "FILESEL('clientes;2')";
    ASSERT_EQ(start("VTLAPL00:ZarozErevu"), 0);
    EXPECT_EQ(folder_.read("clientes.lock"), " ");
    EXPECT_EQ(runtime_stop(&recording_callback, 0), 0);
    EXPECT_FALSE(folder_.exists("clientes.lock"));

    g_script = Script{};
    g_script.eval_in_stage2 = "FILESEL('clientes;2')";
    g_script.stage2 = 164;
    EXPECT_EQ(start("VTLAPL00:ZarozErevu"), 164);
    EXPECT_FALSE(folder_.exists("clientes.lock"));
    EXPECT_EQ(data::decl_file_count(), 0);
}

}  // namespace
}  // namespace vtl::shell
