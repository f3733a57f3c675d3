// The program's usage text, printed by `ventalio --help` (and "/?", "-h").
#pragma once

#include <string_view>

namespace vtl::app {

// True when the arguments ask for the usage text.
bool usage_requested(int argc, const char* const* argv);

// The usage text, code page 1252.
std::string_view usage_text();

}  // namespace vtl::app
