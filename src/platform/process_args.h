// The process's command line as the runtime reads it: built from argv as
// one text (program path, then each argument after one blank), and the
// process exit status derived from the runtime's exit code.
#pragma once

#include <string>

namespace vtl::platform {

// Code page 1252 text. The program path is quoted when it holds a blank;
// an option /NAME:VALUE (or -, --, and "=") whose value holds a blank and
// no quote gets its value wrapped in double quotes.
std::string command_line_from_argv(int argc, const char* const* argv);

// The real path of the running program, with "/" turned to "\".
std::string program_path(const char* argv0);

// The exit status: the code when below 256, else 255.
int exit_status(unsigned code);

}  // namespace vtl::platform
