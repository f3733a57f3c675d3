// What backup sets need of the operating system beyond single files: an
// entry's size and last-write time to the nanosecond, giving a copy the
// time of its source, hard links, folders made with their parents, the
// entries of a folder, and removing a whole folder tree. Paths are
// operating-system paths (os_path.h); results are 0 or an errno value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtl::platform {

struct OsStamp {
    bool folder = false;
    std::int64_t size = 0;
    std::int64_t written_ns = 0;  // since 1970-01-01 00:00 UTC
};

// 0, or errno (ENOENT for a missing entry).
int os_stamp(const std::string& os_path, OsStamp& out);
// Sets the last-write time (the access time with it).
int os_set_written(const std::string& os_path, std::int64_t written_ns);
// A second name for an existing file; EEXIST when the new name is taken.
int os_hard_link(const std::string& from, const std::string& to);
// Makes the folder and its missing parents; an existing folder is 0.
int os_make_folders(const std::string& os_path);
// The names of a folder's entries, sorted; empty when it cannot be read.
std::vector<std::string> os_folder_names(const std::string& os_folder);
// Removes the entry, and everything inside it when it is a folder.
int os_remove_tree(const std::string& os_path);

}  // namespace vtl::platform
