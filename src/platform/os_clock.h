// The clock: the local date and time of day, read in this one place for the
// whole runtime. A test installs a clock of its own to make the moment
// fixed; null puts the system's back.
#pragma once

#include "platform/os_dir.h"

namespace vtl::platform {

// Now, in local time.
LocalStamp os_local_now();

using LocalClock = LocalStamp (*)();
void os_set_local_clock(LocalClock clock);

}  // namespace vtl::platform
