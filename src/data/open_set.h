// Open sets: which record files are open, and how, given at once as a comma
// list of entries "file;mode" (a declared name or a number, then open
// flags). A set speaks for every declared file: a file not listed is
// closed. Each set applied is pushed on a stack (environment section 33) so
// that "RESTORE" can go back to the set before it, as a window or a
// procedure does when it ends.
//
//   entry without mode   1 (read only), except the last entry: 0
//   the last entry       gets 0x08 besides: it becomes the current file
//   applying a set       from the last declared file down to file 1: mode
//                        0 closes the file, any other opens it with that
//                        mode (nothing happens to a file already open so)
//   "RESTORE"            pops the stack; when that was the only set every
//                        file is closed, otherwise the set now on top is
//                        applied again
#pragma once

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

using core::ErrCode;
using core::StrVal;

inline constexpr int kOpenSetStack = 33;

// Applies the set the list describes, or "RESTORE". 0, or: 166 with the
// entry as error text for an entry that names no declared file (or whose
// mode is not a number from 0 to 255), nothing being pushed or applied
// then; 141 with the text for "RESTORE" on an empty stack; the first
// failure of 128 or more of an open or close (the set stays pushed).
ErrCode dat_open_set(StrVal list);

// "RESTORE": pops one set and restores what the one below selected.
ErrCode dat_open_set_restore();

}  // namespace vtl::data
