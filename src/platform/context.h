// The runtime context of the platform layer: the window layer in use (an
// installed backend, else the headless one), the action script being played
// and the transcript being written, the clock a test put in place and the
// file layer's failure switch, one of each per process. Everything runs on
// the user-interface thread; nothing here is synchronised.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/action_script.h"
#include "platform/headless.h"
#include "platform/os_clock.h"
#include "platform/os_file.h"

namespace vtl::platform {

// The failure switch of the file layer: per kind of call, how many calls
// were made since the process started and which one strikes (0: none), and
// how. Every kind starts armed at its first call, which reads
// VENTALIO_FAULT once and arms what it names instead.
struct FileFaults {
    std::array<std::uint64_t, kOsOpKinds> calls{};
    std::array<std::uint64_t, kOsOpKinds> strike_at{1, 1, 1, 1, 1, 1, 1};
    std::array<OsFaultMode, kOsOpKinds> mode{};
    bool environment_read = false;
};

struct PlatformContext {
    WindowLayer* installed = nullptr;          // null: the headless layer
    std::optional<HeadlessLayer> headless;     // made by the first headless_layer()
    std::optional<ActionScript> script;        // made on first use: its vector and name are not constant-initialised
    std::FILE* transcript = nullptr;
    LocalClock clock = nullptr;                // null: the system's clock
    FileFaults faults;
};

// The one platform context of the process. Constant-initialised, so it is
// ready before any other static object might use it.
extern PlatformContext g_platform_context;
inline PlatformContext& context() { return g_platform_context; }

}  // namespace vtl::platform
