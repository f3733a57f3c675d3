// The menu session: what runs between the start-up and the shutdown. The
// lines of the INPUT file run first, each a window command (the first
// failure ends them); OUTPUT sets _OUTHND. Then the RUN option's command
// runs (_SCRSTAT bit 8), or the main window opens with the menu (bit 2),
// and the session serves the person until the main window has gone (after
// RUN, until the windows the command left open have closed).
//
// A run without a display and without an action script has no one to show
// the menu to: it says so and ends as a main window that could not be
// created (0xFFFF), after running the INPUT lines when there are some.
#pragma once

#include <string_view>

#include "core/errcode.h"

namespace vtl::shell {

core::ErrCode menu_session(std::string_view start_menu);

// Runs the lines of the INPUT option's file, if it names one; 0 when there
// is none or every line succeeded, else the first failure (not shown).
core::ErrCode input_lines_run();

}  // namespace vtl::shell
