// The text of a statement as it runs: its stored text (1-based number)
// after the bracket expansion, which finds brackets even inside quotes.
// An arena result at the caller's level (the stored text itself when it
// holds no bracket), or the expansion's error value.
#pragma once

#include "core/strval.h"
#include "proc/procedure.h"

namespace vtl::proc {

core::StrVal statement_text(const Procedure& p, int number);

// The stored text, before expansion (empty beyond the statements).
std::string_view stored_text(const Procedure& p, int number);

}  // namespace vtl::proc
