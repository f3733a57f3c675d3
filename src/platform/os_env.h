// Environment variables as the runtime asks for them. Application files
// name Windows variables (TEMP, USERPROFILE, APPDATA...); a lookup tries the
// name as written, then in capitals, and for those Windows names falls back
// to the Linux place that plays their part (TEMP is $TMPDIR or /tmp, APPDATA
// is $XDG_CONFIG_HOME or $HOME/.config, and so on). Values come back in code
// page 1252; the values of those path variables with "\" separators, as
// every path inside the runtime.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vtl::platform {

// The value, or nothing when the variable is unset and has no fallback.
// HOMEDRIVE and SYSTEMDRIVE fall back to the empty text: Linux paths have
// no drive.
std::optional<std::string> os_env_get(std::string_view name);

}  // namespace vtl::platform
