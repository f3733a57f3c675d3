// Bracket expansion: MACRO$ with each of its flags, and macro_expand as the
// rest of the runtime calls it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/functions/func_macro.h"
#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

using core::strval_of;

using Case = ExprCase;

const Case kCases[] = {
    {"MACRO$('Total: [2*3]')", "Total: 6"},
    {"MACRO$('[1+1] y [2+2]')", "2 y 4"},
    {"MACRO$('[[1+1]*2]')", "4"},                          // the innermost pair first
    {"MACRO$('a]b[1+2]')", "a]b3"},                         // a "]" with no "[" before it stays
    {"MACRO$('[1+2')", "[1+2"},
    {"MACRO$('x[\"a\"+\"b\"]y')", "xaby"},
    {"MACRO$('x[0]y')", "x0y"},                             // the number 0 shows as "0"...
    {"MACRO$('x[0]y';16)", "xy"},                           // ...unless flag 16
    {"MACRO$('\"[1+1]\" [1+1]')", "\"[1+1]\" 2"},            // brackets inside quotes are text...
    {"MACRO$('\"[1+1]\" [1+1]';1)", "\"2\" 2"},              // ...unless flag 1
    {"MACRO$('<[FN$CHRS(32;2)+\"a\"]>')", "<a>"},           // values are trimmed...
    {"MACRO$('<[FN$CHRS(32;2)+\"a\"]>';2)", "<  a>"},       // ...unless flag 2
    {"MACRO$('x=[1+2]';32)", "x='3'"},
    {"MACRO$('x=[1+2]';96)", "x=\"3\""},
    {"MACRO$(\"x=['it''s']\";33)", "x=\"it''s\""},      // a value holding ' goes between "
    {"MACRO$('[%APNAME%]')", "%APNAME%"},                   // not evaluated
    {"MACRO$('[1+2]*2';8)", "6"},
    {"MACRO$('\\{x\\} [1+1]';256)", "[x] 2"},
    {"MACRO$('\\{x\\}')", "\\{x\\}"},
    {"MACRO$('a[\"x\"+1]b')", "error 128"},
    {"MACRO$()", "error 147"},
    {"MACRO$(5)", "error 128"},
    // Names with flag 4: the parameters, then the command line, then the environment.
    {"MACRO$('Hola [NOMBRE], [EDAD]';4;'NOMBRE:Ana EDAD=7')", "Hola Ana, 7"},
    {"MACRO$('[APNAME]';4)", "FA"},
    {"MACRO$('[VTL_FUNC_MACRO]';4)", "del entorno"},
    {"MACRO$('<[1+1]>';4)", "<2>"},                         // not a name: evaluated
    {"MACRO$('<[NADA]>';4)", "<>"},                         // flag 4 keeps 0 empty
    {"MACRO$('\"[1+1]\"';4)", "\"2\""},                     // and finds brackets inside quotes
    // Rescanning with flag 128.
    {"V$='[1+1]';MACRO$('<[V$]>')", "<[1+1]>"},
    {"V$='[1+1]';MACRO$('<[V$]>';128)", "<2>"},
    {"V$='[V$]';MACRO$('[V$]';128)", "error 129"},
};

class FuncMacroTest : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        ASSERT_EQ(core::env_set(0, core::env::kCmdLine, strval_of("ventalio /APNAME:FA")), 0);
        ::setenv("VTL_FUNC_MACRO", "del entorno", 1);
    }
    void TearDown() override {
        ::unsetenv("VTL_FUNC_MACRO");
        ExprTest::TearDown();
    }
};

TEST_F(FuncMacroTest, Table) {
    for (const Case& c : kCases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
}

TEST_F(FuncMacroTest, ExpansionFromTheRuntime) {
    core::ScratchScope scope;
    EXPECT_EQ(str(expr::macro_expand(strval_of("MantMain [1+1]"), expr::macro_flag::kPlain, core::strval_empty())),
              "MantMain 2");
    EXPECT_EQ(str(expr::macro_expand(strval_of("[X]"), expr::macro_flag::kNames, strval_of("X:'a b'"))), "a b");
    const core::StrVal big = expr::macro_expand(strval_of("[FN$CHRS(65;40000)][FN$CHRS(66;40000)]"), 0, {});
    EXPECT_EQ(core::strval_error_of(big), core::err::kStringTooLong);
    EXPECT_EQ(core::strval_error_of(expr::macro_expand(core::strval_error(131), 0, {})), 131);
}

}  // namespace
}  // namespace vtl::test
