// The mark of a record file being changed. The index lives in memory while
// a file is open for writing and reaches its file only when the changes are
// saved (close, refresh, the end of a reorganisation), so after a crash the
// index on disk may not tell the truth about the data file. Before the
// first change after an open or a save a writer makes the mark, a file
// beside the pair named as the declared name with the extension DRT (as
// the other kinds of file are named, the short-name rule included), and
// syncs it and its folder; it removes the mark after the data file and the
// index were saved and synced. A mark found at open whose writer is not
// running (nobody holds the data file's lock) means that the writer
// crashed: the index cannot be trusted.
#pragma once

#include <string>

#include "core/errcode.h"
#include "data/file_ref.h"

namespace vtl::data {

// The runtime path of the mark of a declared file; empty for an undeclared
// one.
std::string dirty_mark_name(int file);

// True when the file's mark exists.
bool dirty_mark_present(const FileRef& ref);

// True when a writer holds the file's data file (its lock is taken): from
// this process's own read-write open too. A missing data file has none.
bool dirty_mark_writer_running(const FileRef& ref);

// Before a change of an open writer: makes the mark and syncs it and its
// folder, once per open or save (ctrl->marked). 0, or the failure (the
// open's code, 137 for a failed sync), recorded with the mark's name; the
// change must not be made then. Read-only opens and temporary mode have
// no mark: 0.
core::ErrCode dirty_mark_set(FileRef& ref);

// After the changes were saved: removes the mark. 0, or 131 recorded with
// the mark's name when it cannot be removed (the pair is sound; the next
// open checks it again).
core::ErrCode dirty_mark_clear(FileRef& ref);

// Removes a mark left by a writer that stopped, once the pair was repaired
// and saved by this open: 0, or 131 recorded with the mark's name.
core::ErrCode dirty_mark_remove(const FileRef& ref);

}  // namespace vtl::data
