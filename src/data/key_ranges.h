// Walking a key's list within a range: a limit (a key prefix) says how far
// a walk goes, a condition (an expression evaluated on the working record;
// the empty text is true) which records count. Also the key's fields
// filled from a key value, the key value built from a buffer part, and a
// find that reads only when asked.
//
// A record is inside a limit when the first (limit length) bytes of its
// current key value are not greater than the limit (moving forwards) or
// not smaller (move flag 0x04, backwards). An empty limit admits
// everything.
#pragma once

#include <cstdint>
#include <string>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

using core::ErrCode;
using core::StrVal;

// Told the value of the current key's first field after each move of a
// walk; a non-zero answer (122, cancelled) ends the walk with it.
using WalkProgress = ErrCode (*)(StrVal first_field);

// As dat_find, but the record is read only into `part` (1 working, 2
// saved, 3 both), and not at all with part 0. The status is stored.
ErrCode dat_peek(int file, int key, StrVal value, int part);

// 0 when the working record is inside the limit, 2 outside; a file status
// of 2 or more is answered unchanged.
ErrCode dat_limit_check(int file, std::uint8_t flags, StrVal limit);

// dat_move, then dat_limit_check with the same flags.
ErrCode dat_move_within(int file, std::uint8_t flags, StrVal limit);

// The next record inside the limit whose condition holds: without flag
// 0x80 the current record is tested first; every other test follows a
// move by the flags. 0 when one is found (the file stays on it), 2 when
// the limit or the end comes first (a move before the start ends the walk
// too), the progress callback's answer, or the condition's failure.
ErrCode dat_locate(int file, std::uint8_t flags, StrVal condition, StrVal limit, WalkProgress progress);

// The records of the key from the start value on (found near) within the
// limit whose condition holds. Position, status and buffer are as before.
// A file opened without index counts its data file's records.
ErrCode dat_count(int file, int key, StrVal start, StrVal limit, StrVal condition, std::uint32_t& count);

// Puts a key value into the fields holding the key: each part's field is
// the one holding its first byte; the value is cut into slices as wide as
// those fields, in part order, and each slice assigned by the field's type
// until the value is used up. 141 for a part in no field; 168 for a bad
// key number; a field's failure.
ErrCode dat_key_fill(int file, int key, StrVal value);

// The key's value built from a buffer part (1 working, 2 saved). 168 for
// a bad key number or part.
ErrCode dat_key_value(int file, int key, int part, std::string& out);

}  // namespace vtl::data
