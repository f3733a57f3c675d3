#include "platform/os_clock.h"

#include <chrono>

namespace vtl::platform {

namespace {

LocalClock g_clock = nullptr;

}  // namespace

LocalStamp os_local_now() {
    if (g_clock != nullptr) return g_clock();
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return os_local_stamp(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

void os_set_local_clock(LocalClock clock) { g_clock = clock; }

}  // namespace vtl::platform
