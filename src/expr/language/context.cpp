/*
 * Defines the one evaluator context; the program store is created on its first request, and the
 * field provider is kept as a plain pointer.
 */
#include "expr/language/context.h"

namespace vtl::expr {

constinit ExprContext g_expr_context;

ProgramStore& program_store() {
    ExprContext& c = expr_context();
    if (c.programs == nullptr) [[unlikely]]
        c.programs = std::make_unique<ProgramStore>();
    return *c.programs;
}

void expr_set_fields(const FieldProvider* provider) { expr_context().fields = provider; }

const FieldProvider* expr_fields() { return expr_context().fields; }

}  // namespace vtl::expr
