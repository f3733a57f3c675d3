// Paths between the runtime and the operating system. Inside the runtime a
// path is code page 1252 text with "\" separators that may begin with a
// drive letter, as files written on Windows hold them; the operating system
// gets UTF-8 with "/", the drive dropped (or replaced by the folder that
// VENTALIO_DRIVE_X names), and every component that does not exist as
// written found again in its folder without regard to case: an exact match
// wins, else the first in sorted order. Components that exist in no case
// (a new file, a missing folder) keep the name as given.
#pragma once

#include <string>
#include <string_view>

namespace vtl::platform {

// The environment variable that maps drive X (in capitals) to a folder.
inline constexpr std::string_view kDriveVariablePrefix = "VENTALIO_DRIVE_";

// The code page 1252 letter in capitals, for comparing names without case
// (ASCII plus the accented letters of the code page; never the C locale).
char os_name_fold(char c);
bool os_name_equal(std::string_view a, std::string_view b);

// The operating-system path of a runtime path, resolved component by
// component as described above. The empty text gives the empty text.
std::string os_path_resolve(std::string_view runtime_path);

// The same mapping without looking at the disk: separators, drive and
// UTF-8 only.
std::string os_path_literal(std::string_view runtime_path);

// A path handed by the operating system (current folder, HOME, program
// path) as the runtime writes it: "/" becomes "\", UTF-8 becomes CP1252.
std::string runtime_path_from_os(std::string_view os_path);

// Where the last component of a runtime path starts: after the last "\" or
// "/", or after the "X:" of a drive; 0 when the path has no folder part.
std::size_t os_path_name_start(std::string_view runtime_path);

// True when the operating-system path names an existing entry.
bool os_path_exists(const std::string& os_path);

}  // namespace vtl::platform
