#include "data/lock_file.h"

#include <cerrno>

#include "platform/os_file.h"
#include "platform/os_path.h"

namespace vtl::data {

core::ErrCode lock_take(const std::string& os_path) {
    if (const int e = platform::os_create_new(os_path)) {
        if (e == EEXIST || e == EACCES || e == EPERM || e == EROFS) return core::err::kPermissionDenied;
        return e == ENOENT || e == ENOTDIR ? core::err::kFileNotFound : core::err::kDiskIo;
    }
    platform::OsFile f;
    platform::OsOpenMode mode;
    mode.access = platform::OsAccess::Write;
    int e = f.open(os_path, mode);
    if (e == 0 && f.write_at(0, " ") != 1) e = EIO;
    if (f.is_open() && f.close() != 0 && e == 0) e = EIO;
    if (e != 0) {
        platform::os_remove(os_path);
        return core::err::kDiskIo;
    }
    return core::err::kOk;
}

bool lock_present(const std::string& os_path) { return platform::os_path_exists(os_path); }

void lock_release(const std::string& os_path) {
    if (!os_path.empty()) platform::os_remove(os_path);
}

}  // namespace vtl::data
