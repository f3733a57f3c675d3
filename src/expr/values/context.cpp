/*
 * Defines the process's single variable-store context, constant-initialised.
 */
#include "expr/values/context.h"

namespace vtl::expr {

constinit VarsContext g_vars_context;

}  // namespace vtl::expr
