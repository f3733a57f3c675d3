/*
 * Keeps the process's single expression context, built on first use, and sets or reads the field
 * provider it holds.
 */
#include "expr/context.h"

namespace vtl::expr {

ExprContext& expr_context() {
    static ExprContext instance;
    return instance;
}

void expr_set_fields(const FieldProvider* provider) { expr_context().fields = provider; }

const FieldProvider* expr_fields() { return expr_context().fields; }

}  // namespace vtl::expr
