// The disk files of a record file, named by kind from its declared name and
// folder: the data file (".FD"), the index (".DIR", or ".NDX" while bit 2
// of _COMPAT is set), the reorganisation copy (".TMP"), and the lock file
// beside the program's current folder. While bit 8 of _COMPAT is set only
// the first eight characters of the name are used for kinds 2 to 6.
// Temporary mode (bit 2 of _UPSTAT) keeps data and index in new files made
// in the folder that TEMP names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errcode.h"

namespace vtl::data {

enum class FileKind : int {
    Declared = 1,   // the declared name, unchanged
    Data = 2,       // folder\name.FD
    Index = 3,      // folder\name.DIR (.NDX with _COMPAT bit 2)
    Ndx = 4,        // folder\name.NDX
    Reorganise = 5, // folder\name.TMP
    Text = 6,       // folder\name.TXT
};

// _COMPAT bits read here.
inline constexpr std::int16_t kCompatNdxIndex = 2;
inline constexpr std::int16_t kCompatShortNames = 8;
// _UPSTAT bit of temporary mode.
inline constexpr std::int16_t kUpstatTemporary = 2;

// The runtime path of a declared file's disk file of that kind; empty for
// an undeclared file.
std::string dat_file_name(int file, FileKind kind);

// The lock file of a declared file: its name with ".lock", resolved against
// the current folder, as an operating-system path (the one that is removed
// at close, whatever the current folder has become by then).
std::string dat_lock_path(int file);

// True while temporary mode is on.
bool dat_temporary_mode();

// Makes a new empty file in the folder TEMP names, with the extension, and
// sets `path` to its runtime path: 0, or the code of the failure.
core::ErrCode dat_temp_file(std::string_view extension, std::string& path);

}  // namespace vtl::data
