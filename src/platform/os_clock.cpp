/*
 * Reads now as a LocalStamp, from a test clock kept in the shared context or else the system
 * clock.
 */
#include "platform/os_clock.h"

#include <chrono>

#include "platform/context.h"

namespace vtl::platform {

LocalStamp os_local_now() {
    if (const LocalClock clock = context().clock) return clock();
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return os_local_stamp(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

// Null restores the system clock.
void os_set_local_clock(LocalClock clock) { context().clock = clock; }

}  // namespace vtl::platform
