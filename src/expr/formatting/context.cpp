/*
 * The single definition behind format_context(), starting from its member defaults.
 */
#include "expr/formatting/context.h"

namespace vtl::expr {

constinit FormatContext g_format_context;

}  // namespace vtl::expr
