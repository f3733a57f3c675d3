// Functions that evaluate their own arguments: CHK# and CHK$ (only the
// chosen branch runs), FN#ACUM (the summation loops), EXP$ (operands
// substituted as written) and FN$FLDS. The few variables used are plain
// integer and text variables.
#include <gtest/gtest.h>

#include <string>

#include "core/hooks.h"
#include "core/long_work.h"
#include "platform/test_screen.h"
#include "platform/window_layer.h"
#include "expr/language/evaluator.h"
#include "expr/language/token.h"
#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

using core::strval_of;

class FuncControlTest : public ExprTest {
protected:
    void TearDown() override {
        core::hook_set(nullptr, core::hook::kFieldVars);
        ExprTest::TearDown();
    }
};

TEST_F(FuncControlTest, Table) {
    run_expressions("functions.cases", "control");
}

TEST_F(FuncControlTest, OnlyTheChosenBranchRuns) {
    EXPECT_EQ(eval("N=0;CHK#(1;N=N+1;N=N+10);N"), "1");
    EXPECT_EQ(eval("N=0;CHK#(0;N=N+1;N=N+10);N"), "10");
    EXPECT_EQ(eval("N=0;CHK$(0;'a';FN$CHRS(65;N=3));N"), "3");
}

TEST_F(FuncControlTest, ABranchOfTheWrongTypeIsAWarning) {
    core::ScratchScope scope;
    EXPECT_EQ(expr::expr_eval(strval_of("CHK#(1;'A';2)")), expr::kBadType);
    EXPECT_EQ(expr::expr_eval(strval_of("CHK$(1;5)")), expr::kBadType);
    EXPECT_EQ(expr::expr_eval(strval_of("CHK$(0;'a';5)")), expr::kBadType);
    EXPECT_EQ(expr::expr_eval(strval_of("CHK$(0;'a')")), expr::kTypeText);
    // On the right of "=" the warning becomes a type mismatch.
    EXPECT_EQ(expr::expr_eval(strval_of("A$=CHK$(1;5)")), core::err::kTypeMismatch);
}

TEST_F(FuncControlTest, TheLoopVariableMustBeAnIntegerVariable) {
    EXPECT_EQ(eval("FN#ACUM(1;X$;1;2)"), "error 147");
    EXPECT_NE(error_text().find("X$"), std::string::npos);
}

TEST_F(FuncControlTest, AConditionThatNeverTurnsFalseStopsWithLoopFailure) {
    EXPECT_EQ(eval("FN#ACUM(1;10)"), "error 129");
    EXPECT_EQ(error_text().rfind("FN#ACUM(1;10)", 0), 0u) << error_text();
}

TEST_F(FuncControlTest, LongSummationsPumpTheScreenAndStopWhenTheUserCancels) {
    // A screen whose user presses Esc at the third pump.
    TestScreen screen([](long pumps) { return pumps < 3; }, false);
    platform::window_layer_install(&screen);
    EXPECT_EQ(eval("N#=0;FN#ACUM(N#=N#+1;1)"), "error 122");
    EXPECT_EQ(screen.pumps, 3);
    EXPECT_EQ(eval("N#"), std::to_string(3 * core::kPumpRounds - 1));
    screen.pumps = 0;
    EXPECT_EQ(eval("FN#ACUM(1;I;1;30000)"), "error 122");   // the range form as well
    platform::window_layer_install(nullptr);
    EXPECT_EQ(eval("FN#ACUM(1;I;1;30000)"), "30000");
}

// The screen fields answer for a variable that does not exist.
int g_mode = 0;
core::StrVal screen_field(int mode, core::StrVal name, core::StrVal) {
    g_mode = mode;
    if (name.view() == "CAMPO$") return strval_of("desde la pantalla");
    return core::strval_error(core::err::kNotHandled);
}

TEST_F(FuncControlTest, AMissingVariableIsAskedOfTheScreenFields) {
    EXPECT_EQ(eval("FN$FLDS(CAMPO$)"), "error 147");   // nobody to ask
    core::hook_set_as<core::StrVal(int, core::StrVal, core::StrVal)>(&screen_field, core::hook::kFieldVars);
    EXPECT_EQ(eval("FN$FLDS(CAMPO$;3)"), "desde la pantalla");
    EXPECT_EQ(g_mode, 3);
    EXPECT_EQ(eval("FN$FLDS(OTRO$)"), "error 147");
    EXPECT_EQ(g_mode, 1);
}

}  // namespace
}  // namespace vtl::test
