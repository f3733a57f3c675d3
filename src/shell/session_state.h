// The session state: one character in "%APNAME%FSTAT.DAT" in the current
// folder, "1" while a run of the application works there and "0" after a
// clean end, so that a start after a power cut or a killed run sees that the
// record files were left open and offers to repair them.
//
// A run holds the file (a shared lock) from its start to its end, so a "1"
// no living run holds is an interrupted session, and a "1" a living run
// holds is not: the new run takes the file over without asking (another
// run of the same application in the same folder), and from then on every
// window command of the other run fails with 139. A run tells that by the
// file's identity and its full last-write time, both remembered after its
// own last write. The last run out writes "0".
#pragma once

#include <string>

#include "core/errcode.h"

namespace vtl::shell {

using core::ErrCode;

// The answer of a window command once another run took the session over.
inline constexpr ErrCode kSessionTakenOver = 139;

namespace session_stage {
inline constexpr int kEnd = 0;    // the session ended cleanly
inline constexpr int kStart = 1;  // the application's start-up
inline constexpr int kCheck = 2;  // before each window command
}  // namespace session_stage

// Start: takes the file (created when missing) and writes "1"; a "1" left
// by no living run first asks message 0115 and, answered yes, repairs every
// record file (recovery.h); no is 122 with nothing touched, a failed repair
// its failure with the file still "1". Check: 0 while the file is as this
// run left it, 139 once it was written, replaced or removed by another.
// End: writes "0" when no other living run holds the file, and lets it go.
// A run that never started answers 0 to every stage.
ErrCode session_state(int stage);

// This process only looks at the shop (the console): it neither asks nor
// writes, and its checks always pass.
void session_state_observe_only();

// The state file's name as the runtime writes it ("VTFSTAT.DAT").
std::string session_state_name();

}  // namespace vtl::shell
