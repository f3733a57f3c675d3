// Names around the files: directory listings, an entry's attributes, size
// and times, the dates of a file as the runtime reads them, the current
// folder, making and entering folders, environment variables and new
// temporary file names. Texts come back in the scratch arena at the
// caller's level, or as error values; nothing here is recorded as the
// pending error, callers decide.
#pragma once

#include <cstdint>

#include "core/file_service.h"

namespace vtl::core {

// The names (no folder) of every entry matching the pattern's last
// component, sorted, each followed by a NUL except the last (wildcards
// "*" and "?", no case, "*.*" also taking names without a dot). Error
// values: 164 when nothing matches, 146 when the names pass 65535 bytes.
StrVal file_dir_list(StrVal pattern);

namespace file_attr {
inline constexpr std::uint32_t kReadOnly = 0x01;
inline constexpr std::uint32_t kHidden = 0x02;
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kNormal = 0x80;
}  // namespace file_attr

// Times in milliseconds since 1970-01-01 00:00 UTC; the creation time is
// the last write where the file system keeps no birth time.
struct FileInfo {
    std::uint32_t attributes = 0;
    FileOffset size = 0;
    std::int64_t created_ms = 0;
    std::int64_t accessed_ms = 0;
    std::int64_t written_ms = 0;
};

// The first entry the name (or pattern) matches: 0, or 164 when none.
ErrCode file_info(StrVal name, FileInfo& out);

enum class FileTime : std::uint8_t { Created = 0, Accessed = 1, Written = 2 };
enum class FileDateForm : std::uint8_t { TimeOfDay = 0, Date = 1 };

// A file that matches nothing has no date.
inline constexpr std::int32_t kNoDate = -1;

// The time of day in milliseconds since local midnight, or the local date
// as the number YYYYMMDD.
std::int32_t file_date(StrVal name, FileTime which, FileDateForm form);

// 0 on success, kFolderFailed on failure. file_make_dir makes one folder;
// its parent must exist.
inline constexpr ErrCode kFolderFailed = 0xFFFF;
ErrCode file_change_dir(StrVal folder);
ErrCode file_make_dir(StrVal folder);

// The variable's value (with the Windows-name fallbacks of the platform),
// or the empty text.
StrVal file_getenv(StrVal name);

// Current folders longer than this are refused.
inline constexpr std::size_t kCurrentFolderLimit = 384;

// The current folder as a runtime path ("\" separators); 146 when longer
// than kCurrentFolderLimit, 164 when the system cannot tell it.
StrVal file_getcwd();

// A new file name, bare (no folder, no dots of its own), followed by "."
// and the extension (nothing when the extension is empty). So that no other
// process can take the name, the file is created empty in the folder that
// the TEMP variable names, where callers join it. Error values: the code of
// the failure to create it (164 when TEMP names no folder).
StrVal file_temp_name(StrVal extension);

}  // namespace vtl::core
