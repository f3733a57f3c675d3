// The executor's behaviour that the golden scripts cannot show from
// outside: the runner in hook slot 1 from the start, the trace file, the
// clean-up after whole runs, the user's cancel request, command handlers
// and the procedures PrcExec leaves loaded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "core/env_table.h"
#include "core/hooks.h"
#include "core/pending_error.h"
#include "platform/test_screen.h"
#include "platform/ui_session.h"
#include "platform/window_layer.h"
#include "proc/commands.h"
#include "proc/run_cleanup.h"
#include "proc_fixture.h"

namespace vtl::test {
namespace {

using ExecutorTest = ProcTest;

// The runner hook is checked before any file is compiled or loaded, and EXEC$ with an empty entry
// name runs R.PDC whole. Its result is the value of the last expression before END: 2+3 gives "5".
// Afterwards no procedure stays loaded and table 30 holds no entries.
TEST_F(ExecutorTest, ExecRunsAProcedureWithoutAnyCompileBefore) {
    EXPECT_NE(core::hook_get(core::hook::kProcRunner), nullptr);
    file("R.PDC", "X=1\r\n2+3\r\nEND\r\n");
    EXPECT_EQ(eval("EXEC$('';'R.PDC')"), "5");
    EXPECT_TRUE(proc::procedures().empty());   // unloaded after its run
    EXPECT_EQ(core::env_count(30), 0);
}

// Runs with the current folder in the test's folder.
class TraceTest : public ProcTest {
protected:
    // The working folder is saved and changed to the test's folder so that the trace file lands
    // where dir.read looks for it. The Trace system variable is set last, after the folder change
    // has succeeded.
    void SetUp() override {
        ProcTest::SetUp();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        old_ = here;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        expr::sysvar_set(expr::SysVar::Trace, 9);
    }
    // Tracing is turned off before the old folder is restored, so nothing is traced into the wrong
    // folder. The base TearDown runs last.
    void TearDown() override {
        expr::sysvar_set(expr::SysVar::Trace, 0);
        EXPECT_EQ(chdir(old_.c_str()), 0);
        ProcTest::TearDown();
    }
    std::string old_;
};

// The trace holds every statement up to the failing PRINT, so each line is written before it runs.
// The line number comes first, then a tab and the stored text: a keyword is upper-cased with a
// blank after it, an assignment has a blank before it, and '[1+1]' is kept unexpanded.
TEST_F(TraceTest, OneLinePerStatementBeforeItRuns) {
    file("T.PDC", "X=1\nIF X\n  T$='[1+1]'\nENDIF\nprint 'no'\n");
    EXPECT_EQ(run("T.PDC"), proc::kFeatureRemoved);
    // The text as stored, before the expansion; keywords from the list.
    EXPECT_EQ(dir.read("PrcLog.txt"), "1\t X=1\r\n2\tIF X\r\n3\t T$='[1+1]'\r\n4\tENDIF \r\n5\tPRINT 'no'\r\n");
}

// An explicit END gets its own trace line, while reaching the last line of F.PDC adds none. The
// log is made again as an empty file between the runs, so the second read shows only F.PDC's
// lines.
TEST_F(TraceTest, EndIsTracedAndFallingOffTheEndIsNot) {
    file("E.PDC", "X=1\nY=2\nEND\n");
    file("F.PDC", "X=1\nY=2\n");
    ASSERT_EQ(run("E.PDC"), 0);
    EXPECT_EQ(dir.read("PrcLog.txt"), "1\t X=1\r\n2\t Y=2\r\n3\tEND \r\n");
    dir.make_file("PrcLog.txt");
    ASSERT_EQ(run("F.PDC"), 0);
    EXPECT_EQ(dir.read("PrcLog.txt"), "1\t X=1\r\n2\t Y=2\r\n");
}

// A folder named PrcLog.txt keeps the trace file from being opened. The run still returns 0 and
// leaves no pending error and no error text.
TEST_F(TraceTest, ATraceThatCannotBeWrittenNeitherFailsNorMarksTheRun) {
    file("F.PDC", "X=1\nY=X+1\n");
    dir.make_dir("PrcLog.txt");
    core::err_clear();
    ASSERT_EQ(run("F.PDC"), 0);
    EXPECT_EQ(core::err_pending().code, 0);
    EXPECT_EQ(core::env_get(core::env::kEnvVar, core::env::kErrorText).len, 0);
}

// A record-file layer that counts the selections it restores.
int g_restored = 0;
// Each call counts one restore and pops one entry from table 33, undoing one push. It answers with
// whatever g_restore_answer holds at that moment.
core::ErrCode g_restore_answer = 0;
core::ErrCode restore_selection() {
    ++g_restored;
    core::env_pop(33);
    return g_restore_answer;
}

class CleanupTest : public ProcTest {
protected:
    // Table 33 starts each test with one entry of its own, so after a full clean-up the count is
    // back to 1.
    void SetUp() override {
        ProcTest::SetUp();
        g_restored = 0;
        g_restore_answer = 0;
        proc::cleanup_set_selection_restore(&restore_selection);
        ASSERT_EQ(core::env_push(33, core::strval_of("before the run")), 0);
    }
    void TearDown() override {
        proc::cleanup_set_selection_restore(nullptr);
        core::env_truncate(33, 0);
        ProcTest::TearDown();
    }
};

// S.PDC pushes two entries, so the clean-up calls the restore twice and only the entry pushed by
// SetUp is left.
TEST_F(CleanupTest, AWholeRunRestoresTheSelectionsItPushed) {
    file("S.PDC", "_$(33;0;'one')\n_$(33;0;'two')\nEND\n");
    EXPECT_EQ(run("S.PDC"), 0);
    EXPECT_EQ(g_restored, 2);
    EXPECT_EQ(core::env_count(33), 1);
}

// Neither a run started by its entry name E nor a run failing with kFeatureRemoved calls the
// restore. Their two pushes stay on top of the SetUp entry, which gives 3.
TEST_F(CleanupTest, RunsOfAnEntryAndRunsFailingAbove128AreNotCleanedUp) {
    file("S.PDC", "DEF_FN E\n_$(33;0;'one')\nEND\n");
    file("F.PDC", "_$(33;0;'one')\nMESSAGE 'x'\n");
    EXPECT_EQ(proc::procedure_run(core::strval_of("E"), core::strval_of("S.PDC"), 0), 0);
    EXPECT_EQ(proc::procedure_run(core::strval_empty(), core::strval_of("F.PDC"), 0), proc::kFeatureRemoved);
    EXPECT_EQ(g_restored, 0);
    EXPECT_EQ(core::env_count(33), 3);
}

// A type-mismatch failure is still cleaned up. When the restore answers kDataOutBound the run
// still reports 0, but when it answers kFileIo the run reports kFileIo.
TEST_F(CleanupTest, ARunFailingWith128IsCleanedUpAnd168FromTheCleanUpCountsAsSuccess) {
    file("S.PDC", "_$(33;0;'one')\n'a'*1\n");
    EXPECT_EQ(run("S.PDC"), core::err::kTypeMismatch);
    EXPECT_EQ(g_restored, 1);
    g_restore_answer = core::err::kDataOutBound;
    file("T.PDC", "_$(33;0;'one')\n");
    EXPECT_EQ(run("T.PDC"), 0);
    g_restore_answer = core::err::kFileIo;
    EXPECT_EQ(run("T.PDC"), core::err::kFileIo);
}

// The screen reports Esc before the first statement runs. The layer is uninstalled before the
// checks so that no later test sees it, and CANCELLED stays unset because its statement never ran.
TEST_F(ExecutorTest, ACancelRequestStopsTheRunBeforeItsNextStatement) {
    TestScreen screen([](long) { return false; });   // Esc pressed already
    platform::window_layer_install(&screen);
    file("C.PDC", "CANCELLED=1\n");
    const core::ErrCode r = run("C.PDC");
    platform::window_layer_install(nullptr);
    EXPECT_EQ(r, core::err::kCancelled);
    EXPECT_EQ(eval("CANCELLED"), "");
}

// A command handler that records what it receives.
struct Received {
    proc::Opcode opcode = 0;
    std::vector<int> kinds;
    std::vector<std::int64_t> integers;
    std::vector<std::string> texts;
    int stack = 0;
};
Received g_received;
core::ErrCode g_handler_answer = 0;
// The arrays are copied because the handler cannot keep them. An integer is taken only for a
// number argument and stored as 0 otherwise. stack records how many kFnParm entries remain while
// the handler runs.
core::ErrCode record_command(proc::Opcode opcode, int count, const std::uint8_t* kinds, const std::int64_t* integers,
                             const core::StrVal* texts) {
    g_received = Received{};
    g_received.opcode = opcode;
    for (int i = 0; i < count; ++i) {
        g_received.kinds.push_back(kinds[i]);
        g_received.integers.push_back(kinds[i] == proc::kCommandNumber ? integers[i] : 0);
        g_received.texts.emplace_back(texts[i].view());
    }
    g_received.stack = core::env_count(core::env::kFnParm);
    return g_handler_answer;
}

class CommandTest : public ProcTest {
protected:
    // Slot 3 is the only slot filled, so command_handler_find is expected to return it.
    void SetUp() override {
        ProcTest::SetUp();
        g_received = Received{};
        g_handler_answer = 0;
        ASSERT_EQ(proc::command_handler_set(3, &record_command), 0);
    }
    void TearDown() override {
        proc::command_handler_set(3, nullptr);
        ProcTest::TearDown();
    }
};

// Slot 16 is rejected with kDataOutBound. Kind 0 marks a number and kind 1 marks text. Numbers
// round half away from zero: 1.5 becomes 2 and -2.5 becomes -3. Their text keeps the written form,
// and 'x[N]' is expanded to "x2".
TEST_F(CommandTest, TheFirstFilledSlotRunsTheCommandWithTypedArguments) {
    EXPECT_EQ(proc::command_handler_find(), &record_command);
    EXPECT_EQ(proc::command_handler_set(16, &record_command), core::err::kDataOutBound);
    file("P.PDC", "N=2\nprint 1.5, 'a,b', N*2, -2.5, 'x[N]'\nAFTER=1\nEND\n");
    ASSERT_EQ(run("P.PDC", proc::run_flag::kReturnValue), 0);
    EXPECT_EQ(g_received.opcode, 34);
    EXPECT_EQ(g_received.kinds, (std::vector<int>{0, 1, 0, 0, 1}));
    EXPECT_EQ(g_received.integers, (std::vector<std::int64_t>{2, 0, 4, -3, 0}));
    EXPECT_EQ(g_received.texts, (std::vector<std::string>{"1.5", "a,b", "4", "-2.5", "x2"}));
    EXPECT_EQ(g_received.stack, 0);   // the values were taken off the argument stack
    EXPECT_EQ(eval("AFTER"), "1");     // the run went on after the command
}

// Sixteen arguments are accepted and a seventeenth is a syntax error. A failing argument
// expression stops the run too. In every case the handler's opcode is seen only on success, and
// the argument stack is left empty.
TEST_F(CommandTest, ArgumentFailuresAndTooManyArgumentsStopBeforeTheHandler) {
    const struct {
        const char* source;
        core::ErrCode expected;
    } cases[] = {
        {"WAIT 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n", 0},
        {"WAIT 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n", core::err::kSyntaxError},
        {"WAIT 1, 'a'*2\n", core::err::kTypeMismatch},
    };
    for (const auto& c : cases) {
        g_received = Received{};
        file("W.PDC", c.source);
        EXPECT_EQ(run("W.PDC"), c.expected) << c.source;
        EXPECT_EQ(g_received.opcode, c.expected == 0 ? 40 : 0) << c.source;
        EXPECT_EQ(core::env_count(core::env::kFnParm), 0) << c.source;
        clear_errors();
    }
}

TEST_F(CommandTest, TheHandlersFailureIsTheRunsNamedByItsKeyword) {
    g_handler_answer = core::err::kFileIo;
    file("H.PDC", "X=1\nkill 'a'\n");
    EXPECT_EQ(run("H.PDC"), core::err::kFileIo);
    EXPECT_EQ(error_text(), "Line: 2 (+ remmarks):\r\nKILL 'a'");
}

// KEEP.PDC is loaded by the test itself and survives both lists. A.PDC and B.PDC are unloaded even
// when NONE.PDC makes the second list fail with kFileNotFound.
TEST_F(ExecutorTest, PrcExecUnloadsWhatItLoaded) {
    file("A.PDC", "DEF_FN E\nEND\n");
    file("B.PDC", "X=1\n");
    file("KEEP.PDC", "K=1\n");
    ASSERT_EQ(proc::procedure_load(core::strval_of("KEEP.PDC")), 0);
    EXPECT_EQ(proc::procedure_window(core::strval_of("A.PDC;B.PDC;B.PDC,E")), 0);
    EXPECT_EQ(proc::procedures().size(), 1u);
    EXPECT_EQ(proc::procedure_window(core::strval_of("A.PDC;NONE.PDC;B.PDC,E")), core::err::kFileNotFound);
    EXPECT_EQ(proc::procedures().size(), 1u);
}

// The document path points at defs, so the pattern lists A.PDC, FAIL.PDC and b.pdc; NOTES.TXT does
// not match it. Pick 0 cancels and pick 9 runs nothing. T$ is reset before each case.
TEST_F(ExecutorTest, PrcExecWithAPatternRunsEachPickUntilTheListIsCancelled) {
    dir.make_dir("defs");
    ASSERT_EQ(core::env_set(0, core::env::kDocPath, core::strval_of(dir.runtime("defs"))), 0);
    dir.make_file("defs/b.pdc", "T$=T$+'b'\n");
    dir.make_file("defs/A.PDC", "T$=T$+'a'\n");
    dir.make_file("defs/FAIL.PDC", "X=1\nPRINT 'x'\n");
    dir.make_file("defs/NOTES.TXT", "");
    struct Case {
        std::string script;
        std::string ran;
        core::ErrCode result;
    };
    const Case cases[] = {
        {"pick 3\npick 1\npick 0\n", "ba", 0},   // A.PDC, FAIL.PDC, b.pdc in byte order
        {"pick 1\n", "a", 0},                      // an exhausted script cancels the list
        {"pick 1\npick 2\npick 1\n", "a", 148},  // a failed run ends the list with its code
        {"pick 9\n", "", 0},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(platform::action_script().parse(c.script, "t.script"));
        ASSERT_LT(expr::expr_eval(core::strval_of("T$=''")), 128);
        EXPECT_EQ(proc::procedure_window(core::strval_of("*.PDC")), c.result) << c.script;
        EXPECT_EQ(eval("T$"), c.ran) << c.script;
        clear_errors();
    }
    platform::ui_session_stop();
}

// MAIN's subroutine runs SUB of the same procedure through EXEC$, and SUB's own GOSUB and RETURN
// must not disturb MAIN's return place. "a", then "b" from SUB, then "c" give "abc", and the depth
// ends at 0.
TEST_F(ExecutorTest, ANestedRunOfTheSameProcedureKeepsTheCallersPlace) {
    file("N.PDC", "DEF_FN MAIN\nGOSUB s\nT$=T$+'c'\nEND\n:s\nT$='a'+EXEC$('SUB')\nRETURN\nDEF_FN SUB\nGOSUB t\n'b'\nRETURN\n:t\nRETURN\n");
    ASSERT_EQ(proc::procedure_load(core::strval_of("N.PDC")), 0);
    EXPECT_EQ(proc::procedure_run(core::strval_of("MAIN"), core::strval_empty(), 0), 0);
    EXPECT_EQ(eval("T$"), "abc");
    const proc::Procedure* p = proc::procedure_at(0);
    EXPECT_EQ(p->depth, 0);
}

}  // namespace
}  // namespace vtl::test

namespace vtl::test {
namespace {

// C calls itself and X runs itself through EXEC$, neither reaching END. Both stop with
// kReturnStackFull after 64 starts, so N and M read 64, and the depth returns to 0.
TEST_F(ExecutorTest, RunsCallingThemselvesWithoutEndStopAt64) {
    file("R.PDC", "DEF_FN C\nN=N+1\nCALL C,,0\nDEF_FN X\nM=M+1\nEXEC$('X')\n");
    ASSERT_EQ(proc::procedure_load(core::strval_of("R.PDC")), 0);
    EXPECT_EQ(proc::procedure_run(core::strval_of("C"), core::strval_empty(), 0), proc::kReturnStackFull);
    EXPECT_EQ(eval("N"), "64");
    clear_errors();
    EXPECT_EQ(proc::procedure_run(core::strval_of("X"), core::strval_empty(), 0), proc::kReturnStackFull);
    EXPECT_EQ(eval("M"), "64");
    EXPECT_EQ(proc::procedure_at(0)->depth, 0);
}

}  // namespace
}  // namespace vtl::test
