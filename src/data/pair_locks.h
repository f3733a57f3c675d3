// The locks a record-file pair is copied or replaced under: its lock file,
// and the writer lock on its data file, so that no other process changes
// the pair meanwhile. Both are let go when the holder goes.
#pragma once

#include <string>

#include "core/errcode.h"
#include "core/file_service.h"
#include "data/lock_file.h"

namespace vtl::data {

class PairLocks {
public:
    PairLocks() = default;
    ~PairLocks() { release(); }
    PairLocks(const PairLocks&) = delete;
    PairLocks& operator=(const PairLocks&) = delete;

    // Takes the lock file of declared file `f` (unless this process holds
    // it already) and its data file's writer lock (unless this process
    // writes the file). 175 naming the file when another process holds
    // either.
    core::ErrCode take(int f, bool own_lock_file = false, bool own_writer = false);
    void release();

private:
    std::string lock_path_;
    int held_ = kNoLockHeld;
    core::FileHandle data_ = core::kNoHandle;
};

}  // namespace vtl::data
