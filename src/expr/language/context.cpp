#include "expr/language/context.h"

namespace vtl::expr {

ExprContext& expr_context() {
    static ExprContext instance;
    return instance;
}

ProgramStore& program_store() { return expr_context().programs; }

void expr_set_fields(const FieldProvider* provider) { expr_context().fields = provider; }

const FieldProvider* expr_fields() { return expr_context().fields; }

}  // namespace vtl::expr
