// The process-wide state of the expression language's evaluator: the kept
// scans, the nesting depth of the running evaluation and the installed
// field provider. Everything runs on the user-interface thread; nothing here
// is synchronised.
#pragma once

#include <memory>

#include "expr/language/fields.h"
#include "expr/language/program.h"

namespace vtl::expr {

// Groups, calls and empty operands nest evaluations; deeper than this the
// evaluation stops with 145 (OUTOFMEMORY) instead of exhausting the stack.
inline constexpr int kNestingMax = 200;

struct ExprContext {
    std::unique_ptr<ProgramStore> programs;   // made by the first program_store()
    int depth = 0;
    int decimals = 2;   // _PRECIS as the running evaluation reads it
    const FieldProvider* fields = nullptr;
};

// The one evaluator context of the process. Constant-initialised, so it is
// ready before any other static object might use it.
extern ExprContext g_expr_context;
inline ExprContext& expr_context() { return g_expr_context; }

// Marks an evaluation as running for its lifetime, so that nothing it
// walks is dropped by a nested evaluation's store check.
class EvaluationRunning {
public:
    EvaluationRunning() { ++expr_context().depth; }
    ~EvaluationRunning() { --expr_context().depth; }
    EvaluationRunning(const EvaluationRunning&) = delete;
    EvaluationRunning& operator=(const EvaluationRunning&) = delete;
};

}  // namespace vtl::expr
