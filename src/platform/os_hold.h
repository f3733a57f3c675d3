// Holding a file that several processes share: each holds it with a shared
// lock (flock) for as long as it keeps the file open, and the system lets
// the hold go with the descriptor or the process, however it ends. So a
// process can tell whether any living process still holds the file, and
// whether the file it holds is still the one its path names and still as
// it left it (the file's identity and its full last-write time).
#pragma once

#include <cstdint>
#include <string>

namespace vtl::platform {

// A file as the system sees it: which file (device and inode) and its
// last-write time in nanoseconds. A missing file has exists false.
struct OsStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t written_ns = 0;
    bool operator==(const OsStamp&) const = default;
};

OsStamp os_stamp(const std::string& os_path);
OsStamp os_stamp_of(int fd);

// Holds the open file shared (waiting while another process converts its
// hold): 0 or errno.
int os_hold_shared(int fd);

// Sets the file's last-write time: 0 or errno.
int os_set_written(int fd, std::int64_t written_ns);

}  // namespace vtl::platform
