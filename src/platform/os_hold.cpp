/*
 * Reads a file's identity and its last-write time in nanoseconds, takes shared flock holds, and
 * sets the last-write time, each answering a value or errno.
 */
#include "platform/os_hold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace vtl::platform {

namespace {

OsStamp stamp_from(const struct stat& st) {
    OsStamp s;
    s.exists = true;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    // 2 seconds and 5 nanoseconds give 2000000005.
    s.written_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

}  // namespace

OsStamp os_stamp(const std::string& os_path) {
    struct stat st;
    // A failed stat gives the all-zero stamp, so two missing files compare equal.
    if (::stat(os_path.c_str(), &st) != 0) return {};
    return stamp_from(st);
}

OsStamp os_stamp_of(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return {};
    return stamp_from(st);
}

int os_hold_shared(int fd) {
    for (;;) {
        // Waits for the hold, retrying only on EINTR.
        if (::flock(fd, LOCK_SH) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

int os_set_written(int fd, std::int64_t written_ns) {
    struct timespec times[2];
    // UTIME_OMIT keeps the access time; only the last-write time changes.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(written_ns / 1000000000);
    times[1].tv_nsec = static_cast<long>(written_ns % 1000000000);
    return ::futimens(fd, times) == 0 ? 0 : errno;
}

}  // namespace vtl::platform
