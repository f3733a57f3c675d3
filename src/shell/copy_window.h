// The backup and restore windows of the window command "Copy" (its
// parameter is the mode: 0 backup, 1 restore; another mode is 148).
//
// Both start from the backup folder (%APPPATH_BACKREL%: the current
// folder, "Backups", host and database), made with its parents first.
// A backup asks for a folder there (message 0049) and takes a backup set
// in it (data/backup_set.h); a restore asks for a backed-up file with the
// file chooser and restores its record file (data/restore.h), asking
// first (message 0018) when no manifest vouches for the set. The current
// folder stays as it was. While either runs, a progress window is open and
// slot 23 of the hook table holds the progress routine the copies call;
// the slot's previous routine is put back on every way out. Success shows
// message 0005.
#pragma once

#include <string_view>

#include "core/errcode.h"

namespace vtl::shell {

inline constexpr int kCopyBackup = 0;
inline constexpr int kCopyRestore = 1;

// The window command's parameters: "0" or "1". 0 on success; 122 when a
// dialog is cancelled (or the question refused); 148 for another mode;
// else the failure of the backup or the restore (recorded with its text).
core::ErrCode copy_window(std::string_view parameters);

}  // namespace vtl::shell
