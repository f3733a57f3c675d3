// The message catalogue: every user-visible text by its four-digit key. The
// built-in Spanish texts answer unless a language module has been loaded,
// which then answers every numeric key it holds.
#pragma once

#include <string_view>

#include "core/strval.h"
#include "core/text_format.h"

#include <initializer_list>

namespace vtl::shell {

// `key` is "0023", or a whole entry "0117 Enero" whose text after the key is
// the default when no module is loaded. The answer points into a static
// table or the environment table (valid until the next store there).
core::StrVal msg(std::string_view key);

// The message with its placeholders (%s, %d, %i...) filled from the
// arguments in order by the safe substitution: a missing argument gives the
// empty text and a text with odd placeholders never reads beyond the
// arguments. An arena result, or the error value 146 when too long.
core::StrVal msg_format(std::string_view key, std::initializer_list<core::FormatArg> args);

// The text of the built-in catalogue only.
std::string_view msg_builtin(std::string_view key);

// Comma field n (1-based) of a message, for the short lists such as 0011.
std::string_view msg_field(std::string_view text, int n);

}  // namespace vtl::shell
