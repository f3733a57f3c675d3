// The focus among a form's fields, and the field actions that Accept and
// maintenance windows serve alike: a field entered (it becomes current and
// the selection its window left comes back), the next and previous field
// (each window moves its own way), F2 reloading the field from the saved
// copy, F1 the application's help on the field (hook slot 22), a field's
// window asked for (18), and a failed ALARM$ (30, error 126).
#pragma once

#include "core/errcode.h"
#include "platform/window_layer.h"
#include "screens/screen_def.h"

namespace vtl::screens {

// The field whose input control `id` is; 0 for another control.
int field_of_control(platform::ControlId id);
// The field whose input has the focus, else the state's current field.
int form_current_field(const ScreenState& s);
// Gives the field's input the focus and makes it current (_CUREDFLD); a
// field without an input is left alone.
void form_focus_field(ScreenState& s, int field);

// Moves the focus `step` fields forward (1) or back (-1).
using FieldStep = core::ErrCode (*)(int state, int step);

// Serves the action when it is one of the field actions above: true, with
// its answer in `result`; false for any other action.
bool form_field_action(int state, int action, FieldStep step, core::ErrCode* result);

}  // namespace vtl::screens
