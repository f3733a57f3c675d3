// The start and end of a run's window layer, whichever backend serves it:
// the action script (VENTALIO_SCRIPT) is read whole and the transcript
// (VENTALIO_TRANSCRIPT) is opened. A script that cannot be read stops the
// start with 164 naming it; a line that is no action with 163 naming the
// file and the line.
#pragma once

#include <optional>

#include "platform/action_script.h"

namespace vtl::platform {

std::optional<ScriptProblem> ui_session_start();
void ui_session_stop();

// The script being played (empty when none was given).
ActionScript& action_script();

}  // namespace vtl::platform
