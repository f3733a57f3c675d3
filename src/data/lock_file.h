// The lock file of an exclusive open: one blank byte whose presence tells
// that some process holds the record file exclusively. It is made in one
// step that fails when the name is taken, so two opens never both believe
// they hold it, and it is removed by the path it was made at.
#pragma once

#include <string>

#include "core/errcode.h"

namespace vtl::data {

// Makes the lock file: 0; 175 when it exists already; 164 or 175 when its
// folder cannot be written.
core::ErrCode lock_take(const std::string& os_path);

bool lock_present(const std::string& os_path);

// Removes it; a lock file already gone is no failure.
void lock_release(const std::string& os_path);

}  // namespace vtl::data
