// The command line: its normalised text in (0, 1) and the options read
// from it by name.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"

namespace vtl::shell {

using core::ErrCode;

// Stores the normalised command line in (0, 1).
ErrCode cmdline_normalise(std::string_view text);

// The value of an option of the stored command line; `found` tells whether
// it was given at all.
std::string option_value(std::string_view name, bool* found = nullptr);

}  // namespace vtl::shell
