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

using Case = ExprCase;

const Case kCases[] = {
    // CHK#: the condition rounded to an integer.
    {"CHK#(1;2+3;7)", "5"},
    {"CHK#(0;1/0;5)", "5"},
    {"CHK#(0.4;1;2)", "2"},
    {"CHK#(0.5;1;2)", "1"},
    {"CHK#(-1;1;2)", "1"},
    {"CHK#(0;2)", ""},
    {"CHK#(0;1;2;7)", "7"},                           // the remaining arguments in order
    {"CHK#(1)", "error 147"},
    {"CHK#('a';1;2)", "error 128"},
    {"CHK#(1;'a'+1;2)", "error 128"},
    // CHK$
    {"CHK$(1;'si';'no')", "si"},
    {"CHK$(0;'si';'no')", "no"},
    {"CHK$(0;'si')", ""},
    {"CHK$(1;;'no')", ""},
    {"CHK$(0;'si';CHK$(1;5);'otro')", "otro"},        // a 125 between them does not stop them
    {"CHK$(1;'a'+'b')", "ab"},
    // FN#ACUM: one expression, a condition form and a range form.
    {"FN#ACUM(7)", "7"},
    {"FN#ACUM('12.5')", "12.5"},
    {"FN#ACUM((1)+(2))", "3"},                        // not wholly enclosed: kept as written
    {"FN#ACUM(((4)))", "4"},
    {"FN#ACUM(1;0)", ""},
    {"FN#ACUM(1;0.4;0)", "1"},                        // any number but 0 holds (CHK# rounds instead)
    {"I=0;FN#ACUM(I;I;1;4)", "10"},
    {"I=0;FN#ACUM(I;I;1;4);I", "5"},
    {"FN#ACUM((I*2);(I);(1);(3))", "12"},
    {"FN#ACUM(I;I;5;4)", ""},
    {"I=3;FN#ACUM(I;I;1;I)", "6"},                    // the end is evaluated before the start is assigned
    {"FN#ACUM(1;I;32766;40000)", "2"},                // a 16-bit counter ends at its largest value
    {"N=0;FN#ACUM(N=N+1;N<3)", "6"},
    {"N=0;FN#ACUM(N=N+1;1;N<4)", "10"},
    {"FN#ACUM(I;X#;1;4)", "error 147"},
    {"FN#ACUM(I;I+1;1;4)", "error 147"},
    {"FN#ACUM('a'+1)", "error 128"},
    {"FN#ACUM(1;2;3;4;5)", "error 147"},
    {"FN#ACUM()", "error 147"},
    // EXP$: operands, not arguments, and operators are not copied.
    {"EXP$('$1_+$2_';A;B)", "A+B"},
    {"EXP$('$1_*$2_';A+B)", "A*B"},
    {"EXP$('x=$1_';FN$TRIM(a;'FIT'))", "x=FN$TRIM(a;'FIT')"},
    {"EXP$('$1_$1_';'q')", "'q''q'"},
    {"EXP$('v=\"$1_\"';abc)", "v=\"abc\""},
    {"EXP$('$2_';A)", "$2_"},
    {"EXP$('$1_'+'x';B)", "Bx"},
    {"EXP$('nada')", "nada"},
    {"EXP$(5;A)", "error 128"},
    // FN$FLDS of what is not a variable that is missing.
    {"T$='hola';FN$FLDS(T$)", "hola"},
    {"FN$FLDS(_PRECIS)", "2"},
    {"FN$FLDS(FN$TRIM(' a '))", "a"},
    {"FN$FLDS(.tab$)", "\t"},
    {"FN$FLDS(N_LINE{})", "error 161"},
    {"FN$FLDS()", "error 147"},
    {"FN$FLDS(T$;1;2)", "error 147"},
};

class FuncControlTest : public ExprTest {
protected:
    void TearDown() override {
        core::hook_set(nullptr, core::hook::kFieldVars);
        ExprTest::TearDown();
    }
};

TEST_F(FuncControlTest, Table) {
    for (const Case& c : kCases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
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
