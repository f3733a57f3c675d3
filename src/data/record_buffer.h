// The record buffer of an open file: 2 x L bytes in section 6 of the
// environment table (slot = file number - 1). The first L bytes are the
// working record, which field access reads and assigns; the second L the
// saved record, the record as last read from disk. Operations name a part:
// 1 the working record, 2 the saved record, 3 the whole buffer. A buffer
// that is not 2 x L bytes long (the file was never opened) answers 169.
//
// Spans and texts handed out point into the environment table: they are
// valid only until the next store into it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

using core::ErrCode;
using core::StrVal;

enum class BufferPart : int { Working = 1, Saved = 2, Whole = 3 };

inline constexpr char kDeletedMark = 0x1B;  // ESC: first byte of a deleted record

// The whole buffer of a declared file; an empty span when it is missing or
// of the wrong length.
std::span<char> dat_buffer(int file);

// 0, or 169 when the file's buffer is missing or of the wrong length
// (recorded with the file's name).
ErrCode dat_buffer_check(int file);

// Sets the buffer of a declared file to 2 x L spaces: 0 or the environment
// table's failure.
ErrCode dat_buffer_reset(int file);

// The part's bytes, as a view into the environment table; the error value
// 169 for a missing buffer, 168 for another part number.
StrVal dat_get_buffer(int file, int part);

// Copies the value into the part, padded with spaces or cut to its length.
// 0, 169, 168 for another part, or the code of an error value.
ErrCode dat_set_buffer(int file, int part, StrVal value);

enum class CopyDirection : int { WorkingToSaved = 1, SavedToWorking = 2 };
ErrCode dat_copy_buffer(int file, CopyDirection direction);

// Fills the whole buffer with spaces; with `mark` the first byte becomes
// ESC. The buffer then holds no record: a rewrite or delete answers 2 until
// a record is read. The cleared buffer, or the error value 169.
StrVal dat_clear(int file, bool mark);

// True when the working and the saved record differ.
bool dat_changed(int file);

// A file's position and buffer, taken and put back around work that must
// leave them as they were (counting, range updates).
struct DataFileState {
    int file = 0;
    std::uint16_t current_key = 1;
    std::uint16_t status = 2;
    std::uint32_t position = 0;
    std::uint32_t buffer_record = 0xFFFFFFFF;
    std::string buffer;
};

DataFileState dat_save_state(int file);
// 0, or 169 when the buffer no longer has the snapshot's length.
ErrCode dat_restore_state(const DataFileState& state);

}  // namespace vtl::data
