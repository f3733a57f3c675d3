// Folders of the operating system as the runtime sees them: listings with
// the wildcard rules of Windows ("*" any run, "?" one character, no case,
// "*.*" also matching names without a dot), sorted so that "the first
// match" is the same on every machine; the attributes, size and times of an
// entry; the current folder; creating and entering folders. Names come back
// in code page 1252; patterns and folders are runtime paths (os_path.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vtl::platform {

// Attribute bits of an entry, with the values Windows gives them.
namespace attr {
inline constexpr std::uint32_t kReadOnly = 0x01;
inline constexpr std::uint32_t kHidden = 0x02;    // a name starting with "."
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kNormal = 0x80;    // none of the others
}  // namespace attr

// Times are milliseconds since 1970-01-01 00:00 UTC. The creation time is
// the file system's birth time where it keeps one, else the last write.
struct OsEntry {
    std::string name;  // code page 1252, no folder
    std::uint32_t attributes = 0;
    std::int64_t size = 0;
    std::int64_t created_ms = 0;
    std::int64_t accessed_ms = 0;
    std::int64_t written_ms = 0;
};

// True when `name` matches `pattern` under the rules above. A pattern
// ending in ".*" also matches the name without an extension; one ending
// in "." matches only names without a dot.
bool os_wildcard_match(std::string_view pattern, std::string_view name);
bool os_has_wildcards(std::string_view text);

// The entries matched by the last component of a runtime path, sorted by
// name; "." and ".." are never listed, nor names without a code page 1252
// spelling. Without wildcards the path names at most one entry, found as
// os_path_resolve finds it, and listed under its name on the disk.
std::vector<OsEntry> os_dir_find(std::string_view runtime_pattern);

// A moment in local time: the date as YYYYMMDD and the milliseconds since
// local midnight.
struct LocalStamp {
    std::int32_t date = 0;
    std::int32_t ms_of_day = 0;
};
LocalStamp os_local_stamp(std::int64_t epoch_ms);

// The process's current folder as a runtime path ("\" separators); empty
// when the system cannot tell it.
std::string os_current_dir();

// 0, or the errno of the refusal.
int os_change_dir(std::string_view runtime_folder);
int os_make_dir(std::string_view runtime_folder);

}  // namespace vtl::platform
