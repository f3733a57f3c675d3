// Opening and closing record files. An open file has its data file open,
// its whole key index in memory (unless opened without index), its record
// buffer of 2 x L spaces to begin with, and for an exclusive open its lock
// file. Closing writes the index back when it changed and undoes the rest;
// every file still open is closed by dat_close_all on every way out of the
// runtime, so no index change is lost.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "data/file_ctrl.h"

namespace vtl::data {

using core::ErrCode;

// Opens a declared file with the open flags (open_mode). With flag 0x08 it
// becomes the current file. Opened already with exactly these flags:
// nothing happens and the answer is 0. Opened with other flags: closed and
// opened again. Answers the status of the move to the first record by the
// current key (0 or 2; 2 at once without index), or a failure: 168 for no
// such file, 169 for a file without fields, 175 when another holds its lock
// file (nothing changes then), the file service's code when the data or
// index file cannot be opened, 130 for an index shorter than its counts.
// A failed open leaves the file closed, with no lock file and no temporary
// files of its own left behind.
ErrCode dat_open(int file, std::uint8_t flags);

// Closes the file: the index is written back when it changed, the lock
// file and temporary files are removed, the control record is reset. A
// file that is not open: 0. The first failure is the answer (130 for the
// index), but the file is closed in any case.
ErrCode dat_close(int file);

// Closes every open file, from the last declared down to file 1: 0 or the
// first failure.
ErrCode dat_close_all();

// The data layer's part of stopping the runtime, before the core stops:
// every record file is closed (dat_close_all) and every declaration
// forgotten. 0 or the first failure of a close.
ErrCode data_stop();

// Opens the data file again and writes the index back when it changed,
// then reads the index again from its file (seeing what another process
// wrote since). The answer is `code` when not 0, else the refresh's own:
// 131 when the data file cannot be opened again (the file is then closed).
ErrCode dat_refresh(int file, ErrCode code);

}  // namespace vtl::data
