// Windows opened from a field: its WINDOWS$ entry, "statement;condition".
// The condition (after the last ";") decides: 1 opens the statement (before
// the first ";") as a window, 0 empties the field, anything else is 126 (a
// condition that gives nothing too). An entry without ";" always opens.
// A field may open Accept, AcceptRun (options 106), MantMain (options 0x66)
// and ExpEval windows; any other window type is 147 naming it.
#pragma once

#include <string_view>

#include "core/errcode.h"

namespace vtl::screens {

inline constexpr int kAcceptRunFieldOptions = 106;

core::ErrCode field_window_open(int state, int field);

// Whether a field may open windows of the type.
bool field_window_type(std::string_view name);

// Runs a window statement a field may open.
core::ErrCode field_window_run(std::string_view statement);

}  // namespace vtl::screens
