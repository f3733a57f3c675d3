// The environment table from expressions (_$ and ENVRON$) and EXEC$: a
// parameter file by name, or a procedure through hook slot 1.
#include <gtest/gtest.h>

#include <string>

#include "core/env_table.h"
#include "core/hooks.h"
#include "expr/language/functions.h"
#include "expr/expr_fixture.h"
#include "platform/temp_folder.h"

namespace vtl::test {
namespace {

using core::strval_of;

class FuncEnvTest : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        ASSERT_EQ(core::env_set(0, core::env::kApDesc, strval_of("Mi tienda")), 0);
        ASSERT_EQ(core::env_set(0, core::env::kCmdLine, strval_of("ventalio /APNAME:FA /DPATH:'c:\\x y'")), 0);
        ASSERT_EQ(core::env_set(core::env::kEnvVar, 7, strval_of("uno,dos")), 0);
    }
    void TearDown() override {
        core::hook_set(nullptr, core::hook::kProcRunner);
        ExprTest::TearDown();
    }
};

// Each case starts from the table of the fixture: (0, 3) the title, (0, 1)
// a command line, (9, 7) the values of a dialog.
TEST_F(FuncEnvTest, Table) {
    run_case_section("functions.cases", "environment", 1, [](const TableCase& c) {
        // Stacks and queues start empty for every case.
        for (int s = core::kEnvFirstStack; s < core::kEnvSections; ++s) core::env_truncate(s, 0);
        return eval(c.inputs[0]);
    });
}

TEST_F(FuncEnvTest, ExecWithoutAProcedureRunner) {
    EXPECT_EQ(eval("EXEC$('CIERRE')"), "error 148");
    EXPECT_NE(error_text().find("EXEC$()"), std::string::npos);
    EXPECT_EQ(eval("EXEC$()"), "error 147");
}

// A procedure runner that leaves its arguments as the procedure's value,
// and fails for the procedure named MAL.
core::ErrCode run_procedure(core::StrVal name, core::StrVal arguments, int mode) {
    if (name.view() == "MAL") return core::err::kFileIo;
    const std::string value = std::string(name.view()) + ":" + std::string(arguments.view()) + ":" + std::to_string(mode);
    return core::env_push(30, strval_of(value));
}

TEST_F(FuncEnvTest, ExecRunsAProcedureAndTakesItsValue) {
    core::hook_set_as<core::ErrCode(core::StrVal, core::StrVal, int)>(&run_procedure, core::hook::kProcRunner);
    ASSERT_EQ(core::env_push(30, strval_of("caller's")), 0);
    EXPECT_EQ(eval("EXEC$('CALC';'a=1')"), "CALC:a=1:2");
    EXPECT_EQ(core::env_count(30), 1);
    EXPECT_EQ(eval("EXEC$('MAL')"), "error 131");
    EXPECT_EQ(core::env_count(30), 1);
    EXPECT_EQ(str(core::env_top(30)), "caller's");
}

TEST_F(FuncEnvTest, ExecLoadsAParameterFileByName) {
    TempFolder dir;
    dir.make_file("AJUSTES.PPN", "SALUDO$='hola'\r\nVECES=3\r\n");
    ASSERT_EQ(core::env_set(0, core::env::kDocPath, strval_of(dir.runtime())), 0);
    EXPECT_EQ(eval("EXEC$('AJUSTES.PPN')"), "");
    EXPECT_EQ(eval("SALUDO$+FN$CHRS('!';VECES)"), "hola!!!");
    EXPECT_EQ(eval("EXEC$('FALTA.PPN')"), "");   // a missing file is no error
}

}  // namespace
}  // namespace vtl::test
