// Rebuilding a record file from its data file: the live records are
// written again, in data file order, into an empty data file, which drops
// the deleted records and renumbers the others from 0; the key lists are
// then sorted in one go, the same lists inserting them one at a time would
// give.
//
// The only complete copy of the records is never destroyed. The data file
// is renamed to the reorganisation copy (".TMP"; a name already taken is
// never replaced), the new pair is filled from the copy, closed and synced,
// and only then is the copy removed. A run that stops anywhere after the
// rename leaves the copy: the next reorganisation, or the next read-write
// open, takes the copy as its source and builds the pair from it again.
// Until then a read-only open reads the copy, which holds every record.
// The file's lock file is held for the whole run, so no other exclusive
// open nor a second reorganisation runs meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

// Told before each record: the number of records of the copy and the
// record's first key value. A non-zero answer (122, cancelled) stops the
// reorganisation with that answer.
using ReorganiseProgress = core::ErrCode (*)(std::uint32_t total, core::StrVal key);

// What a reorganisation did, for those who report it: the records kept,
// the deleted ones dropped, the bytes of a partial last record set aside
// (a write cut short), and whether it finished an interrupted one.
struct ReorganiseReport {
    std::uint32_t kept = 0;
    std::uint32_t dropped = 0;
    std::uint32_t torn_bytes = 0;
    bool resumed = false;
};

// Reorganises a declared file (closed first when open; left closed). 0, or
// the failure: 175 when another holds its lock file, 164 when there is
// neither a data file nor a copy, 165 when a copy is there but the data
// file holds more than it (records nobody would find in the copy: nothing
// is touched), the code of the rename, of an open, of a read of the copy
// (131), of an insert (with the record's key as the error text) or of the
// final close. A partial last record of the copy is skipped and the error
// log says so. After a failure past the rename the copy stays.
// The report, when asked for, tells what was done as far as it went.
core::ErrCode dat_reorganise(int file, ReorganiseProgress progress, ReorganiseReport* report = nullptr);

// For dat_open, before it takes anything: when a copy of an interrupted
// reorganisation is there (outside temporary mode and outside a running
// reorganisation), a read-write open finishes that reorganisation first
// and fails with its failure. 0 otherwise.
core::ErrCode dat_reorganise_leftover(int file, std::uint8_t open_flags);

// The file an open of these flags reads its records from: the copy of an
// interrupted reorganisation for a read-only open while one is there,
// else the data file.
std::string dat_reorganise_source(int file, std::uint8_t open_flags);

// True when the open file reads the copy of an interrupted reorganisation.
bool dat_reads_copy(int file);

}  // namespace vtl::data
