// Rebuilding a record file from its data file: the live records are
// written again, in data file order, into an empty data file, which drops
// the deleted records and renumbers the others from 0; the key lists are
// then sorted in one go, the same lists inserting them one at a time would
// give. The old
// data file is kept as the reorganisation copy (".TMP") until the new
// file is complete.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

// Told before each record: the number of records of the copy and the
// record's first key value. A non-zero answer (122, cancelled) stops the
// reorganisation with that answer.
using ReorganiseProgress = core::ErrCode (*)(std::uint32_t total, core::StrVal key);

// Reorganises a declared file (closed first when open; left closed). 0, or
// the failure: 175 when another holds its lock file, 165 when a copy of an
// earlier reorganisation is still there (it is never overwritten), the
// code of the rename or of the exclusive open (the data file is then put
// back), 131 for a copy that ends in a partial record, or the insert's
// failure with the record's key as the error text. After a failure past
// the rename the copy stays, so no record is lost.
core::ErrCode dat_reorganise(int file, ReorganiseProgress progress);

}  // namespace vtl::data
