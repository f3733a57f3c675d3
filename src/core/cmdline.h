// The command line: normalised once at start-up into (0, 1), then read by
// option name whenever a setting is needed. Options are written /NAME:VALUE
// (or -, -- and "="); an unquoted value is read in capitals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::core {

// Numbers of the runtime's options, by position in the option list.
enum class Option : int {
    Help = 1,
    ApName = 2,
    ApStart = 3,
    DPath = 4,
    ScrWid = 5,
    ScrHig = 6,
    Input = 7,
    Output = 8,
    File = 9,
    Index = 10,
    Device = 11,
    Run = 12,
    Mode = 13,
    Trace = 14,
    Config = 15,
    Host = 16,
    Database = 17,
    User = 18,
    Passw = 19,
};

inline constexpr int kOptionCount = 19;

// Trims, collapses blanks and turns " --" and " -" into " /" outside
// quotes; stores the result in (0, 1).
ErrCode cmdline_normalise(std::string_view text);

// The value of an option of (0, 1): trimmed, unquoted when quoted, else in
// capitals; the empty text when absent. `found` tells whether it was given.
StrVal option_by_name(std::string_view name, bool* found = nullptr);
StrVal option_value(Option option, bool* found = nullptr);

// 1-based position of the option's value among the comma fields of `list`,
// 0 when absent or not listed.
int option_choice(Option option, std::string_view list);

// The name of an option in the list ("?;HELP" for the first).
std::string_view option_name(Option option);

// The switches of a command line that name none of the runtime's options
// ("/BOGUS" for "--BOGUS:1"), as written after normalisation. The runtime
// ignores them; a program may warn about them.
std::vector<std::string> cmdline_unknown_options(std::string_view text);

}  // namespace vtl::core
