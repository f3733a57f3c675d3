// Actions reaching the current window, and the keys and commands that
// become actions.
//
// Dispatch: the action goes to the window runtime's action handler (the
// navigation handler when there is none or the runtime is locked). A result
// below 122 has bit 0x04 cleared; while it is 0 or 2 the follow-up handler
// is asked for the next action, at most 64 rounds (then 129). A result
// below 122 with bit 0x08 closes the window and is reported with bits 0x04,
// 0x08 and 0x10 cleared. A result of 122 or more is shown to the person and
// closes nothing (warnings too: their values carry bit 0x08).
//
// Read-back before the handler: action 91 (a field entered) checks the
// field being left and becomes action 30 when the check fails, else action
// 38 for an editable field; action 92 (a field left) stores the control's
// text unless the last key index is one of 0, 8, 9, 19, 22, 23, 28, 29, 32
// (the next action stores it then); every other action stores the focused
// control's text first when the last key index is one of those. Nothing is
// stored after Esc (key index 3), and only controls 2000 to 2999 are read.
#pragma once

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::screens {

// How one dispatch ended.
struct DispatchResult {
    core::ErrCode reported = 0;
    bool closed = false;
    bool shown = false;        // shown to the person as an error
    int follow_ups = 0;        // rounds the follow-up handler gave
};

// Whether a control is an input that read-back stores: ids 2000 to 2999.
inline bool input_control(platform::ControlId id) { return id >= 2000 && id <= 2999; }

// Dispatches to the window's runtime (the top window when kNoWindow).
DispatchResult dispatch_action(int action, platform::WindowId window = platform::kNoWindow);

// The action of a button or menu command id (0 for none): 1500-1699 action
// 16, 1700-1949 action 15, 3000-3020 action 25, 3100 and 3101 action 25
// with 100 and 101, 3600-3649 action 43, 3650-3905 action 44; the id minus
// the range's start is the parameter.
int command_action(int id);

// _LASTKEY and _KEYMAP.
int last_key();
void set_last_key(int index);
int keymap_current();
void keymap_set(int keymap);

// The key index that stores a control's text with the next action.
bool key_defers_store(int index);

// Installs the screens as the receiver of the window layer's events.
void screens_events_install();

}  // namespace vtl::screens
