// The message catalogue: every user-visible text by its four-digit key. The
// built-in Spanish texts answer unless a language module has been loaded,
// which then answers every numeric key it holds.
#pragma once

#include <string_view>

#include "core/strval.h"

namespace vtl::shell {

// `key` is "0023", or a whole entry "0117 Enero" whose text after the key is
// the default when no module is loaded. The answer points into a static
// table or the environment table (valid until the next store there).
core::StrVal msg(std::string_view key);

// The text of the built-in catalogue only.
std::string_view msg_builtin(std::string_view key);

// Comma field n (1-based) of a message, for the short lists such as 0011.
std::string_view msg_field(std::string_view text, int n);

}  // namespace vtl::shell
