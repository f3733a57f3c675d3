// The program's usage text, printed by `ventalio --help` (and "/?", "-h"),
// and the warning about switches that name no option.
#pragma once

#include <string_view>

namespace vtl::app {

// True when the arguments ask for the usage text.
bool usage_requested(int argc, const char* const* argv);

// The usage text, code page 1252.
std::string_view usage_text();

// Writes one line to standard error for each switch of the command line
// that names no option ("Aviso: opción desconocida /BOGUS, se ignora").
// The run goes on: unknown options are ignored.
void warn_unknown_options(std::string_view command_line);

}  // namespace vtl::app
