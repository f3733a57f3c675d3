// Maintenance windows: one form over one record file (the screen's main
// file), where the person finds a record by any of its keys, pages through
// the file, creates, changes and deletes records.
//
//   MantMain SCREEN,x,col,row,file,x,options,x,x,maxrow
//       the screen file SCREEN.PAN with SCREEN.PPN in a window at col and
//       row (-1 or empty: centred); `options` replaces the caller's option
//       byte when given (0x56 from a menu, 0x66 from a field's WINDOWS$):
//         0x04  titled "Mantenimiento de Ficheros"; fields take input by
//               mode; the window starts positioned on the first record
//         0x08  kept for old statements: nothing is removed
//         0x10  OPEN$'s files (and `file`) are opened for the window's time
//         0x20  starts in edit mode, every field recomputed
//         0x80  its handlers cannot be replaced
//       `maxrow` becomes _WMAXROW.
//   MantAux 0                 saves the variables PARM_FILE_WRITE$ names into
//                             PARM_FILE$ (both must be given)
//   MantAux 1,x               pushes the current screen's parameters on the
//                             window parameter stack
//   MantAux 1                 pops it
//
// Building the window takes a snapshot of the main file (record, position,
// status); closing it puts the snapshot back and then the files open
// before, so a window opened from another window's field leaves that
// window's record as it was. A missing screen file is 164 with its path.
//
// The window is not modal: the person may use the windows below it. The
// call serves it until it is closed or another window goes above it.
#pragma once

#include <string_view>

#include "core/errcode.h"

namespace vtl::screens {

inline constexpr int kMantMenuOptions = 0x56;
inline constexpr int kMantFieldOptions = 0x66;

core::ErrCode maint_main(std::string_view args, int options);

// Builds and shows the window without serving it: its window state, or a
// failure (nothing left behind then).
core::ErrCode maint_open(std::string_view args, int options, int* state);
core::ErrCode maint_aux(std::string_view args);

// Closes a maintenance window's state: the file snapshot, the open files,
// the runtime, the window.
void maint_close(int state);

}  // namespace vtl::screens
