/*
 * Opens the transcript and loads the action script named in the environment, and drops both at the
 * end of the run.
 */
#include "platform/ui_session.h"

#include <cstdlib>
#include <string>

#include "platform/context.h"
#include "platform/transcript.h"

namespace vtl::platform {

ActionScript& action_script() {
    std::optional<ActionScript>& script = context().script;
    // Made empty on first use, so callers always get a script to query.
    if (!script) script.emplace();
    return *script;
}

std::optional<ScriptProblem> ui_session_start() {
    const char* transcript = std::getenv("VENTALIO_TRANSCRIPT");
    // The transcript is opened first; if it cannot be opened, the start stops there with
    // kScriptUnreadable naming the transcript path, and no script is read.
    if (transcript != nullptr && *transcript != 0 && !transcript_open(transcript))
        return ScriptProblem{kScriptUnreadable, std::string(transcript)};
    const char* script = std::getenv("VENTALIO_SCRIPT");
    if (script == nullptr || *script == 0) return std::nullopt;
    return action_script().load(script);
}

void ui_session_stop() {
    context().script.reset();
    transcript_close();
}

}  // namespace vtl::platform
