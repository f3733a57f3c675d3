// The platform's process-wide state: the window layer in force, the action
// script being played and the transcript being written. Everything runs on
// the user-interface thread; nothing here is synchronised.
#pragma once

#include <cstdio>
#include <optional>

#include "platform/action_script.h"

namespace vtl::platform {

class WindowLayer;

struct PlatformContext {
    WindowLayer* installed = nullptr;
    std::optional<ActionScript> script;   // made on first use: its vector and name are not constant-initialised
    std::FILE* transcript = nullptr;
};

extern PlatformContext g_platform_context;
inline PlatformContext& platform_context() { return g_platform_context; }

}  // namespace vtl::platform
