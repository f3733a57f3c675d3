// Starting another program beside the runtime (a viewer for a file): from
// an argument vector, never through a shell, and without waiting for it.
// The program runs as a grandchild whose parent ends at once and is reaped
// here, so no finished viewer is ever left as a zombie and the runtime
// never waits for one to close.
#pragma once

#include <string>
#include <vector>

namespace vtl::platform {

// Starts `argv[0]` (looked for in PATH when it holds no "/") with the
// arguments as given (UTF-8, operating-system paths). True when the
// program was started; false when it could not be (not found, not
// executable, no process left).
bool os_process_start(const std::vector<std::string>& argv);

}  // namespace vtl::platform
