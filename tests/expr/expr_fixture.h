// A started core for expression tests, with _PRECIS and _AUXSTAT back at
// their start-up values and no pending error or error text afterwards.
#pragma once

#include <string>
#include <string_view>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "core/core_fixture.h"
#include "expr/cases.h"
#include "expr/language/evaluator.h"
#include "expr/values/vars.h"

namespace vtl::test {

// One line of a table of expressions: the text and its value as text (or
// "error N").
struct ExprCase {
    const char* text;
    const char* expected;
};

class ExprTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        expr::sysvar_set(expr::kSysVarPrecis, expr::kSysVarPrecisDefault);
        expr::sysvar_set(expr::kSysVarAuxStat, 0);
    }
    void TearDown() override {
        expr::sysvar_set(expr::kSysVarPrecis, expr::kSysVarPrecisDefault);
        expr::sysvar_set(expr::kSysVarAuxStat, 0);
        core::err_clear();
        CoreTest::TearDown();
    }

    // The value as text, or "error N".
    static std::string eval(std::string_view text) {
        core::ScratchScope scope;
        const core::StrVal v = expr::expr_eval_text(core::strval_of(text));
        if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
        return str(v);
    }

    // Runs section `section` of tests/expr/cases/<file>: each expression
    // text and what it gives. Answers the number of cases.
    static int run_expressions(std::string_view file, std::string_view section) {
        return run_case_section(file, section, 1, [](const TableCase& c) { return eval(c.inputs[0]); });
    }

    static std::string error_text() { return str(core::env_get(core::env::kEnvVar, core::env::kErrorText)); }
};

}  // namespace vtl::test
