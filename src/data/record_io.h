// Records on disk: record number r (from 0) of a file of record length L
// occupies bytes r x L to r x L + L - 1 of its data file, which has no
// header. A record whose first byte is ESC is deleted.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "data/record_buffer.h"

namespace vtl::data {

// Reads record r into a part of the buffer (part 3 reads the working
// record and copies it to the saved one). The working record then holds
// record r. 0; 136 when fewer than L bytes could be read; 169, 168.
ErrCode dat_read_record(int file, std::uint32_t record, int part);

// Writes the working record as record r, straight to the system (nothing
// is kept back in the process), after making the file's mark of a change
// (dirty_mark.h): 0, or 137 (origin DataFile) when the write fails or is
// short, the mark's failure (nothing written then); 169, 168.
ErrCode dat_write_record(int file, std::uint32_t record);

// The number of whole records the data file holds.
std::uint32_t dat_data_records(int file);

}  // namespace vtl::data
