/*
 * Takes a pair's lock file and then its data file's lock, holding both until release, which the
 * destructor also calls.
 */
#include "data/pair_locks.h"

#include "data/declarations.h"
#include "data/file_names.h"
#include "data/file_ref.h"

namespace vtl::data {

core::ErrCode PairLocks::take(int f, bool own_lock_file, bool own_writer) {
    if (!own_lock_file) {
        lock_path_ = dat_lock_path(f);
        // A lock file already held elsewhere fails with 175 naming the declared file.
        if (lock_take(lock_path_, held_) != 0)
            return dat_fail(core::err::kPermissionDenied, std::string(decl_file_name(f).view()));
    }
    if (!own_writer) {
        const std::string data = dat_file_name(f, FileKind::Data);
        const core::FileOpen o = core::file_open(
            core::strval_of(data), core::open_flag::kUpdate | core::open_flag::kReadOnly | core::open_flag::kSilent);
        // A data file that cannot be opened is skipped rather than treated as a failure; one that
        // opens but cannot be locked fails, and the lock file taken before stays held until
        // release.
        if (o.ok()) {
            data_ = o.handle;
            if (core::file_lock(data_) != 0) return dat_fail(core::err::kPermissionDenied, data);
        }
    }
    return core::err::kOk;
}

void PairLocks::release() {
    if (data_ != core::kNoHandle) core::file_close(data_);
    data_ = core::kNoHandle;
    // Resetting the fields afterwards means a second release, such as the destructor's, finds
    // nothing held.
    lock_release(lock_path_, held_);
    held_ = kNoLockHeld;
    lock_path_.clear();
}

}  // namespace vtl::data
