// Building a record file's key index again from its data file, and the
// checked load of the index that every open goes through.
//
// A rebuild reads the data file once, from the first record to the last.
// Record numbers stay as they are. Each key's list is sorted by key value,
// and records with equal keys follow record-number order (the order in
// which they were added is not kept anywhere but in the lost index). The
// free list is the deleted records in ascending order, so the highest is
// reused first. A data file that ends inside a record (a write cut short)
// gets that record counted as deleted: a writer completes it on disk with
// blanks and an ESC first byte; the error log says so.
//
// At open, a pair is rebuilt when its index fails the check (index_check.h)
// or when a mark says its last writer stopped without saving the index. A
// read-write open saves the rebuilt index and removes the mark; a
// read-only open keeps the rebuilt index in memory and writes nothing, so
// the next read-write open repairs the files. A pair whose writer still
// runs is read with its index as saved.
#pragma once

#include <cstdint>

#include "core/errcode.h"

namespace vtl::data {

struct FileRef;

struct RebuildReport {
    std::uint32_t live = 0;     // records on the lists
    std::uint32_t deleted = 0;  // numbers on the free list
    bool torn = false;          // the data file ended inside record `torn_record`
    std::uint32_t torn_record = 0;
};

// Builds the index of an open file from its data file (through its data
// handle) and puts it in place of the index in memory, clean. Nothing is
// written. 0; 136 when the data file cannot be read; 130 for a data file
// of more records than record numbers can count.
core::ErrCode dat_index_rebuild(FileRef& ref, RebuildReport& out);

// Loads the index of an open file through its open index handle: checked
// against the data file, rebuilt when needed as above. 0, or the failure
// of a read, of completing a cut record (137) or of saving the rebuilt
// index (130); after a failure nothing is loaded.
core::ErrCode dat_index_open(FileRef& ref);

}  // namespace vtl::data
