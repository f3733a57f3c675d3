// Parameter files: text files of assignments, one a line, evaluated as one
// sequence of expressions. The application's settings files are loaded this
// way at start-up.
#pragma once

#include <string_view>

#include "core/errcode.h"

namespace vtl::expr {

// Expands the name's macros, finds it in the definitions folders (0, 5),
// reads it with its line ends as ";" and evaluates it. A result of 128 or
// more is the answer, smaller ones count as success. A missing or empty
// file gives 0, or 164 with the expanded name as error text when
// `mandatory`.
core::ErrCode params_load(std::string_view name, bool mandatory);

}  // namespace vtl::expr
