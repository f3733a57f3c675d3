// Transactions of the record engine: a group of record changes over one or
// more files that reaches the disk whole or not at all, whatever fails and
// whenever the program dies.
//
// While a transaction is open, the first change of each record (a rewrite,
// an insert into a deleted record, a deletion) first appends the record's
// bytes as they were to the rollback journal, and the first record written
// past the end of a data file appends the data file's old size; each entry
// carries a checksum and the journal is synced before the change is made.
// The journal is the file ROLLBACK.JNL in the folder of the data files; its
// writer keeps it open and locked (flock) until the end, and it is made at
// the first change only, so a transaction that changes nothing leaves no
// trace on the disk.
//
// Commit syncs every data file changed, then removes the journal and syncs
// its folder: the removal is the moment the changes become the files'
// contents. Rollback writes the old bytes back, cuts the data files to
// their old sizes, syncs them, rebuilds the indexes in memory from the
// restored data files, then removes the journal.
//
// A journal whose writer died (nobody holds its lock) is rolled back by the
// next read-write open of any data file it names, before the open reads
// the index, and by the next transaction that needs the journal's name. An
// entry cut short or failing its checksum ends the journal: the write it
// protected never started. A rollback makes the mark of a change of every
// file it restores first, so their indexes are rebuilt at their next open;
// it changes nothing in the journal, so one killed half-way is done again
// whole by the next open. A journal held by a living writer is never read.
//
// Every file of a transaction lives in the folder of the first file it
// changed: the journal must be where any of their opens looks for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "core/file_service.h"
#include "core/owned_text.h"

namespace vtl::data {

struct FileRef;

// A data file changed by the open transaction.
struct TxnFile {
    int file = 0;                 // the declared file that changed it
    std::string path;             // the data file's whole runtime path
    std::uint64_t base_size = 0;  // its size before its first change
    bool size_kept = false;       // the old size is in the journal
    std::vector<std::uint32_t> imaged;  // records whose old bytes are in the journal
};

// The transaction of this process (in the data context).
struct TxnState {
    int depth = 0;  // open levels; 0: none
    core::FileHandle journal = core::kNoHandle;
    core::OwnedText journal_name;  // runtime path
    core::OwnedText folder;        // its folder, the folder of every file changed
    std::uint64_t journal_end = 0;  // where the next entry goes
    std::vector<TxnFile> files;
};

// The journal's name, in the folder of the data files it protects.
inline constexpr std::string_view kJournalName = "ROLLBACK.JNL";

// How long a transaction waits for another process's transaction on the
// same folder to end before its first change is refused with 175.
inline constexpr int kJournalWaitMs = 3000;

// Opens a transaction. A transaction opened inside another joins it: only
// the outermost commit or rollback ends it. Always 0.
core::ErrCode txn_begin();

// True while a transaction is open.
bool txn_active();

// Ends the outermost transaction keeping its changes: 0, or 137 when a
// data file cannot be synced or 131 when the journal cannot be removed;
// then the changes were rolled back (as txn_rollback) and the answer is
// the failure. An inner commit only closes its level: 0.
core::ErrCode txn_commit();

// Ends the transaction undoing its changes (at any level: the whole
// transaction goes). 0, or the failure of a write back; the journal then
// stays on the disk for the next open to finish the rollback.
core::ErrCode txn_rollback();

// The hook of the record write paths: called before record `record` of an
// open writer changes on disk. Outside a transaction, or for a record that
// already has its image (or lies past the old end): 0 at once. Otherwise
// the image (or the old size) is appended to the journal and synced: 0, or
// the failure, and the change must not be made.
core::ErrCode txn_before_change(FileRef& ref, std::uint32_t record);

// The hook of a read-write open: the data file of `ref` is open and
// locked through `data`. A journal left by a dead writer that names it is
// rolled back: 0 when none was there or the rollback finished; else the
// failure (the open must then fail).
core::ErrCode txn_recover_at_open(const FileRef& ref, core::FileHandle data);

}  // namespace vtl::data
