// Assertions guard the runtime's own invariants (a window record that must
// exist, a file control that must be open), never what a user or a file
// can bring. A broken one shows its tag in a box captioned "Assertion
// Fail", appends the tag, framed, to "assertions.log" in the current
// folder, and ends the process at once with 141 ("Interno"): no shutdown
// runs, so the session state stays "1" and the next start repairs the
// record files.
#pragma once

#include <string_view>

#include "core/errcode.h"

namespace vtl::shell {

inline constexpr std::string_view kAssertionLog = "assertions.log";
inline constexpr core::ErrCode kAssertionExit = core::err::kInternal;

// Returns only when the condition holds.
void assert_true(bool condition, std::string_view tag);

}  // namespace vtl::shell
