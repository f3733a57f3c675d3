// Opening steps that capture forms built from screen files and maintenance
// windows share: the window statement's arguments, the files of OPEN$, and
// SET$'s first entry.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"
#include "screens/screen_def.h"

namespace vtl::screens {

inline constexpr int kOptionOpenFiles = 0x10;
inline constexpr int kOptionEditMode = 0x20;
inline constexpr int kOptionLocked = 0x80;

// Argument n (1-based) of a window statement, trimmed and unquoted.
std::string window_arg(std::string_view args, int n);
int window_arg_count(std::string_view args);

// Opens the files of OPEN$ for the window's time, followed by `also` (a
// file name) when the last entry does not name it. A refused set changes
// nothing; a set that failed while being applied is taken back, so the
// files open before come back. The state remembers to restore it at close.
core::ErrCode screen_open_files(ScreenState& state, std::string_view params, std::string_view also);

// SET$'s first entry: SCRBACK=NAME brings a kept screen buffer back (when
// it fits), any other text runs as a statement.
core::ErrCode screen_apply_set(ScreenState& state, std::string_view params);

}  // namespace vtl::screens
