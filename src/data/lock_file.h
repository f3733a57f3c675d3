// The lock file of an exclusive open: one blank byte whose presence tells
// that some process holds the record file exclusively. It is made in one
// step that fails when the name is taken, and its owner keeps it open and
// locked (flock) while it holds it, so that a lock file left behind by a
// process that died (its lock went with it) is taken over instead of
// refusing every open until someone removes it by hand. It is removed by
// the path it was made at, whatever the current folder has become.
#pragma once

#include <string>

#include "core/errcode.h"

namespace vtl::data {

// No lock file held.
inline constexpr int kNoLockHeld = -1;

// Makes the lock file, or takes over one whose owner is gone: 0 and what
// is held in `held`; 175 when a living owner holds it (or it cannot be
// locked); 164 or 175 when its folder cannot be written; 130 for another
// failure of the system.
core::ErrCode lock_take(const std::string& os_path, int& held);

// True when the lock file exists and a living owner holds it.
bool lock_present(const std::string& os_path);

// Removes the lock file and lets it go; nothing held is no failure.
void lock_release(const std::string& os_path, int held);

}  // namespace vtl::data
