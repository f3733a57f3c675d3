// The menu session: what runs between the start-up and the shutdown. The
// batch options come first (OUTPUT, then each INPUT line as a window
// command, the first failure ending them and the session). Then the RUN option's command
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

}  // namespace vtl::shell
