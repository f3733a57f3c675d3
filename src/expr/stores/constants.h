// The constants of the expression language: the "." keys (".datey" is
// 10000, ".dialog" the environment slot of the last dialog's values) and
// the "." texts (".lf$" a line end, ".tab$" a tab).
#pragma once

#include <string_view>

#include "core/strval.h"

namespace vtl::expr {

// The constant text of a name written ".lf$", ".tab$", ".pchr$" or
// ".null$" (the name given without its "."); false for any other.
bool const_text(std::string_view name, core::StrVal* out);

}  // namespace vtl::expr
