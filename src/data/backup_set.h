// Backup sets: every declared record file's data file and index copied
// into one new folder inside the chosen one, whole or not at all. The set
// is built in a temporary folder ("~backup-..." with ".partial"), each copy
// synced, read back and checked; then its manifest (manifest.h) is written
// and synced, the folder synced and renamed to its final name (the
// application's prefix, the date and the time: "VT_20261213_070512", with
// "_2", "_3"... for more sets in the same second) and the chosen folder
// synced. Sets already there are never touched; a temporary folder left by
// a backup that stopped is no set, and the next backup removes it (a lock
// file beside it tells a living backup's from a dead one's).
//
// A pair is copied under its locks: the exclusive lock file and the
// writer's lock of the data file (175 naming the file when another process
// holds either; the set is then discarded). A file this process has open
// for writing has its changes saved and synced first and is copied under
// the locks it holds; a pair whose writer died (its mark left, or an
// interrupted reorganisation) is repaired first. A declared file without a
// data file has nothing to copy.
//
// Inside the set a file keeps its path without drive letter, root and ".."
// ("C:\tienda\x.FD" is "tienda\x.FD"; a path inside the current folder is
// taken from there).
//
// Incremental mode (bit 512 of _AUXSTAT): a file whose size and exact
// last-write time equal its copy's in the newest set of the chosen folder
// is hard-linked from there (copied where a link fails) and counted in
// _COUNT; a source older than that copy is copied and counted in _HCOUNT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "data/file_copy.h"

namespace vtl::data {

inline constexpr std::int16_t kAuxIncremental = 512;

struct BackupReport {
    std::string set;      // the set's runtime path
    int copied = 0;       // files copied
    int linked = 0;       // files linked from the newest set (incremental)
    int older = 0;        // files older than their copy in the newest set
};

// Takes a backup set inside `folder` (a runtime path). 0; 164 with the
// path when the folder does not exist; 175 with the path when nothing can
// be made in it; 175 naming a file another process holds; the failure of a
// copy (131 and others). Nothing but the new set stays in the folder.
core::ErrCode backup_take(std::string_view folder, CopyProgress progress, BackupReport& report);

// The path a file (runtime path) takes inside a set.
std::string backup_path_in_set(std::string_view path);

// The names of the complete sets of a folder, oldest first.
std::vector<std::string> backup_sets(std::string_view folder);

}  // namespace vtl::data
