/*
 * Maps input controls to form fields, keeps track of the current field, and routes the field
 * actions that forms share to the store, field-window and help code. form_current_field trusts the
 * platform's focused control first and falls back to the state's remembered field.
 * form_focus_field updates the state and the _CUREDFLD system variable before it moves the focus.
 * form_field_action finds the state by its number, dispatches on the action's kind, and leaves
 * field stepping to the step function the caller passes in.
 */
#include "screens/field_focus.h"

#include "core/hooks.h"
#include "expr/stores/sysvars.h"
#include "platform/key_actions.h"
#include "screens/accept.h"
#include "screens/controls.h"
#include "screens/dispatch.h"
#include "screens/field_store.h"
#include "screens/field_window.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;
namespace act = platform::action;

// Asks the help hook about the current field. With no hook or no current field it answers kOk, and
// any hook code below kCancelled is reduced to kOk.
core::ErrCode help(const ScreenState& s) {
    using FieldHelp = core::ErrCode(int, platform::WindowId);
    FieldHelp* hook = core::hook_get_as<FieldHelp>(core::hook::kFieldHelp);
    const int field = form_current_field(s);
    if (hook == nullptr || field == 0) return cerr::kOk;
    const core::ErrCode e = hook(field, s.window);
    return e >= cerr::kCancelled ? e : cerr::kOk;
}

}  // namespace

// The offset means control 2000 gives field 1. A control that input_control rejects gives 0, which
// callers read as no field.
int field_of_control(platform::ControlId id) { return input_control(id) ? id - 1999 : 0; }

int form_current_field(const ScreenState& s) {
    // A focus on something other than a field input (0) falls back to cur_field.
    const int focused = field_of_control(platform::window_layer().focused_control(s.window));
    return focused != 0 ? focused : s.cur_field;
}

void form_focus_field(ScreenState& s, int field) {
    platform::WindowLayer& layer = platform::window_layer();
    // The check comes first, so neither cur_field nor _CUREDFLD changes for a field that has no
    // input control.
    if (!layer.control_exists(s.window, field_control(field))) return;
    s.cur_field = field;
    expr::sysvar_set(expr::SysVar::CurEdFld, static_cast<std::int16_t>(field));
    layer.focus_control(s.window, field_control(field));
}

bool form_field_action(int state, int action, FieldStep step, core::ErrCode* result) {
    ScreenState* s = screen_state_at(state);
    if (s == nullptr) return false;
    switch (platform::action_of(action)) {
        case act::kFieldEntered:
            // Entering a field also takes back any selection that the field's window left on the
            // stack.
            screen_field_entered(*s);
            *result = field_selection_return(state);
            return true;
        case act::kNextField:
        case act::kLineDown: *result = step(state, 1); return true;
        case act::kPreviousField:
        case act::kLineUp: *result = step(state, -1); return true;
        case act::kReloadField: {
            const int field = form_current_field(*s);
            *result = field != 0 ? field_recompute(state, field, recompute_flag::kSaved) : cerr::kOk;
            return true;
        }
        case act::kHelp: *result = help(*s); return true;
        case act::kScanWindow: *result = field_window_open(state, form_current_field(*s)); return true;
        case act::kAlarmFailed: *result = cerr::kBadData; return true;
        default: return false;
    }
}

}  // namespace vtl::screens
