// Selections: the records of a key from a start value within a limit whose
// condition holds, collected as a set of record numbers that can be read
// back by index; deleting every record of a key prefix; rewriting every
// record of a key prefix through an expression.
//
// Each file has an active set and up to two saved ones under it: a new
// selection pushes the active one (a fourth is 168, as is a ninth set
// anywhere); releasing the active set makes the last saved one active.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

using core::ErrCode;
using core::StrVal;

inline constexpr std::uint32_t kNoMaximum = 0xFFFFFFFF;

// Start modes: kStartAfter begins after every key that starts with the
// start value (its trailing 0xFF bytes dropped and the byte before them
// increased; an empty value begins at the start, one of 0xFF bytes only
// past the end); any other mode begins at the value itself.
inline constexpr int kStartAfter = 2;
inline constexpr int kStartAt = 3;

// Makes the key current and collects, from the start value on (found
// near), up to `maximum` records inside the limit whose condition holds.
// 0 when records were selected: the file stays where the walk stopped,
// with status 0. 2 when none: the buffer is as before and no set is left.
// 163 for a key whose parts do not all fall in fields; 168 with no room
// for the set; the condition's failure (no set is left).
ErrCode dat_select(int file, int key, StrVal start, StrVal limit, std::uint32_t maximum, int start_mode,
                   StrVal condition);

// Reads the record at the 0-based index of the active set into the buffer
// part (3 both). 168 outside the set or without one.
ErrCode dat_select_read(int file, int part, std::uint32_t index);

// The active set's count, 0 without one.
std::uint32_t dat_select_count(int file);

// Frees the active set; the last saved one becomes active.
void dat_select_release(int file);

// Frees every set of the file (when it is closed).
void dat_select_release_all(int file);

// Deletes every record of the key whose key begins with the prefix and
// whose condition holds, by record number (however many there are). The
// file is left where the last delete left it. 0 (also when none matched)
// or the first failure, which stops the deletion.
ErrCode dat_delete_all(int file, int key, StrVal prefix, StrVal condition);

// Flag of dat_update_range: insert the working record with the prefix in
// its key fields when no key begins with the prefix (_RELRES becomes 4).
inline constexpr int kUpdateInsert = 0x04;

// Every record whose key begins with the prefix gets the expression
// evaluated on it and is rewritten, each once: the records are collected
// before the first rewrite, so an expression that changes the key neither
// skips records nor repeats them. Position, status and buffer are left as
// they were. 0 or the first failure, which ends the updates.
ErrCode dat_update_range(int file, int key, StrVal prefix, int flags, StrVal expression);

}  // namespace vtl::data
