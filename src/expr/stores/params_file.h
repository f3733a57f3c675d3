// Parameter files: text files of assignments, one a line, evaluated as one
// sequence of expressions. The application's settings files are loaded this
// way at start-up, and sets of variables are saved into them.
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

// Writes the variables of `names` (a comma list of "NAME" or "NAME=expr")
// into the parameter file as assignments of their current values (or of
// the expression's value), followed by the file's existing items (its ";"
// or line separated pieces) for other names; the first item of each name
// wins. Texts are written quoted. The new content is built first and
// replaces the old file in one step: the file where it is found, else a
// bare name in the first definitions folder and any other as named. The
// file is then loaded again. A failing expression or an unreadable old
// file leaves the file as it was.
core::ErrCode params_save(std::string_view name, std::string_view names);

}  // namespace vtl::expr
