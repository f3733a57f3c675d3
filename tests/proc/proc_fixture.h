// A started core with the variable store and the procedure runner, and a
// scratch folder that is the definitions folder: procedure files written
// with `file` are found by name. Nothing stays loaded afterwards.
#pragma once

#include <string>
#include <string_view>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_lifecycle.h"
#include "expr/stores/var_store.h"
#include "expr/expr_fixture.h"
#include "platform/temp_folder.h"
#include "proc/compiler.h"
#include "proc/executor.h"
#include "proc/procedure.h"

namespace vtl::test {

class ProcTest : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        ASSERT_EQ(expr::sysvars_create(), 0);
        ASSERT_EQ(core::env_set(0, core::env::kDocPath, core::strval_of(dir.runtime())), 0);
        proc::proc_start();
    }
    void TearDown() override {
        proc::proc_stop();
        expr::vars_free();
        ExprTest::TearDown();
    }

    void file(std::string_view name, std::string_view content) const { dir.make_file(name, content); }

    // Runs a file as a whole procedure with the given flags.
    static core::ErrCode run(std::string_view name, int flags = 0) {
        return proc::procedure_run(core::strval_empty(), core::strval_of(name), flags);
    }

    static void clear_errors() {
        core::env_delete(core::env::kEnvVar, core::env::kErrorText);
        core::err_clear();
    }

    TempFolder dir;
};

}  // namespace vtl::test
