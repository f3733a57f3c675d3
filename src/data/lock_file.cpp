/*
 * Maps the platform lock-file calls onto the runtime's error codes.
 */
#include "data/lock_file.h"

#include <cerrno>

#include "platform/os_file.h"

namespace vtl::data {

core::ErrCode lock_take(const std::string& os_path, int& held) {
    held = kNoLockHeld;
    if (const int e = platform::os_lock_file_take(os_path, " ", held)) {
        // An errno meaning a holder or a refused write becomes permission denied, a missing path
        // becomes file not found, and any other errno becomes a disk I/O error.
        if (e == EWOULDBLOCK || e == ENOLCK || e == EACCES || e == EPERM || e == EROFS) return core::err::kPermissionDenied;
        return e == ENOENT || e == ENOTDIR ? core::err::kFileNotFound : core::err::kDiskIo;
    }
    return core::err::kOk;
}

bool lock_present(const std::string& os_path) { return platform::os_lock_file_held(os_path); }

void lock_release(const std::string& os_path, int held) { platform::os_lock_file_release(os_path, held); }

}  // namespace vtl::data
