// Changing a record file: inserting the working record as a new record,
// rewriting the record the buffer holds, deleting it, and checking a file
// and field reference. A read-only open answers 175 before anything
// changes; a file opened without index answers 168. Rewrite and delete act
// on the record the buffer holds (the one last read into it or inserted
// from it) and answer status 2 when it holds none.
#pragma once

#include <cstdint>

#include "core/errcode.h"

namespace vtl::data {

using core::ErrCode;

// Inserts the working record: a record number (the last freed, or a new
// one at the end), an entry in every key list after the equal keys, the
// record written. The position is then the record's own entry in the
// current key's list and the buffer holds it. Answers 0, or 6 when a file
// without an "N_LINE" field already had a record with the same current
// key (the record stays inserted; callers decide), or a failure (nothing
// changed).
ErrCode dat_insert(int file);

// Writes the working record over the record the buffer holds and moves its
// entries in the lists of the keys whose value changed; the position is
// then its own entry in the current key's list. An unchanged record writes
// nothing. The saved record keeps the old contents until the next read.
// 0, 2 when the buffer holds no record, or a failure.
ErrCode dat_rewrite(int file);

inline constexpr std::uint8_t kDeleteReposition = 0x02;

// Deletes the record the buffer holds: out of every key list, its number
// on the free list, the first byte of its record on disk and of the
// working record set to ESC (the rest stays as on disk). With 0x02 its key
// value (from the saved record) is found again in near mode and that
// status is the answer; else 0. 2 when the buffer holds no record.
ErrCode dat_delete(int file, std::uint8_t flags);

// 0 when the file reference names a declared file and the field number
// (0xFFFF: none) one of its fields; else 168 with the text
// "(File:f, Field:n)". 169 when the file's buffer is missing.
inline constexpr int kNoField = 0xFFFF;
ErrCode dat_check(int file, int field);

// True when the file has a field named "N_LINE" (document lines, whose
// keys may repeat).
bool dat_has_line_numbers(int file);

}  // namespace vtl::data
