/*
 * Defines the single function-library context that func_context() returns, constant-initialised so
 * it is ready before any dynamic initialisation runs.
 */
#include "expr/functions/context.h"

namespace vtl::expr {

constinit FuncContext g_func_context;

}  // namespace vtl::expr
