// Windows opened from a field: its WINDOWS$ entry, "statement;condition".
// The condition (after the last ";") decides: 1 opens the statement (before
// the first ";") as a window, 0 empties the field, anything else is 126 (a
// condition that gives nothing too). An entry without ";" always opens.
// A field may open Accept, AcceptRun (options 106), MantMain (options 0x66)
// and ExpEval windows; any other window type is 147 naming it.
//
// Selection return: the window opened from a field may leave a text on the
// selection stack (environment stack 34) before it closes, "value;names":
// the value (an expression) goes into the field that opened the window as
// if typed, then the fields named (separated by "," or ";") are recomputed.
// It is taken when the window closes, or when the focus comes back to the
// form while the window stays open; an entry that was on the stack before
// the window opened is never taken.
#pragma once

#include <string_view>

#include "core/errcode.h"

namespace vtl::screens {

inline constexpr int kAcceptRunFieldOptions = 106;
inline constexpr int kSelectionStack = 34;

core::ErrCode field_window_open(int state, int field);

// The field's window is about to open (by field_window_open, or another
// way such as the field's help): what it leaves from now on goes back to
// the field.
void field_selection_expect(int state, int field);
// Applies the selection the field's window left, if any (see above).
core::ErrCode field_selection_return(int state);

// Whether a field may open windows of the type.
bool field_window_type(std::string_view name);

// Runs a window statement a field may open.
core::ErrCode field_window_run(std::string_view statement);

}  // namespace vtl::screens
