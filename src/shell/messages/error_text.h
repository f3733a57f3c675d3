// Texts of error codes and origins, and the message shown for a code: its
// text, the pending error's origin and the last error text.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::shell {

using core::ErrCode;

// The code's text, or "Indefinido".
std::string_view error_text(ErrCode code);

// The name of an origin (1 to 22), or the empty text.
std::string_view origin_name(core::Origin origin);

}  // namespace vtl::shell
