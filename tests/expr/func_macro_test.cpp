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

// The command line and the process variable are set before each case of the table, and TearDown
// removes the variable so no later test sees it.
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
    run_expressions("functions.cases", "macro");
}

TEST_F(FuncMacroTest, ExpansionFromTheRuntime) {
    // Releases the scratch that the expanded strings occupy when the test ends.
    core::ScratchScope scope;
    EXPECT_EQ(str(expr::macro_expand(strval_of("MantMain [1+1]"), expr::macro_flag::kPlain, core::strval_empty())),
              "MantMain 2");
    EXPECT_EQ(str(expr::macro_expand(strval_of("[X]"), expr::macro_flag::kNames, strval_of("X:'a b'"))), "a b");
    // Joined, the two brackets give 80000 characters, and the expansion comes back as an error
    // value instead of a text.
    const core::StrVal big = expr::macro_expand(strval_of("[FN$CHRS(65;40000)][FN$CHRS(66;40000)]"), 0, {});
    EXPECT_EQ(core::strval_error_of(big), core::err::kStringTooLong);
    // A value that already carries an error comes back with that same code, 131.
    EXPECT_EQ(core::strval_error_of(expr::macro_expand(core::strval_error(131), 0, {})), 131);
}

}  // namespace
}  // namespace vtl::test
