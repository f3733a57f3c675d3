/*
 * Routes one action to the runtime of a window on the stack. Before the handler runs, field
 * controls are read back: focus changes update the last field in the shared context and may check
 * the field being left, and the last key decides whether a control's text is stored through the
 * runtime's store handler. The handler's result then drives a bounded loop of follow-up actions.
 * The final result decides whether the window closes and whether the result is shown as an error.
 * The last key and the keymap live in the context and are mirrored to system variables, and the
 * keymap also to the window layer.
 */
#include "screens/dispatch.h"

#include <string>

#include "core/env_table.h"
#include "expr/stores/sysvars.h"
#include "platform/key_actions.h"
#include "screens/context.h"
#include "screens/window_stack.h"
#include "shell/messages/error_report.h"

namespace vtl::screens {

namespace {

namespace act = platform::action;
using platform::ControlId;
using platform::WindowId;

// kClearedBit is removed from every result below kCancelled; kCloseBit requests closing;
// kReportMask lists the bits stripped from the reported value on close.
constexpr ErrCode kClearedBit = 0x04;
constexpr ErrCode kCloseBit = 0x08;
constexpr ErrCode kReportMask = 0x1C;

struct CommandRange {
    int first;
    int last;
    int action;
    int parameter_base;   // parameter = id - base
};

// The first range containing the id wins: 1505 gives action 16 with parameter 5, and 3101 gives
// action 25 with parameter 101.
constexpr CommandRange kCommands[] = {
    {1500, 1699, 16, 1500}, {1700, 1949, 15, 1700}, {3000, 3020, 25, 3000}, {3100, 3101, 25, 3000},
    {3600, 3649, 43, 3600}, {3650, 3905, 44, 3650},
};

// Stores the control's text into its field through the runtime's store
// handler.
ErrCode store_control(int runtime, WindowId window, ControlId control) {
    const WindowRuntime* r = runtime_at(runtime);
    if (r == nullptr || r->store == nullptr || !input_control(control)) return core::err::kOk;
    // After Esc nothing is stored, so edits made before cancelling never reach the field.
    if (last_key() == platform::key_index::kEsc) return core::err::kOk;
    platform::WindowLayer& layer = platform::window_layer();
    // A control that no longer exists stores nothing and is not an error.
    if (!layer.control_exists(window, control)) return core::err::kOk;
    return r->store(runtime, control, layer.text(window, control));
}

ErrCode run_handler(WindowRuntime* r, int runtime, int action) {
    // When the runtime is locked, or has no action handler, the navigation handler takes the
    // action; with neither handler the action does nothing and returns kOk.
    if (r->action == nullptr || (r->options & runtime_option::kLocked) != 0)
        return r->navigation != nullptr ? r->navigation(runtime, action) : core::err::kOk;
    return r->action(runtime, action);
}

}  // namespace

int command_action(int id) {
    for (const CommandRange& c : kCommands)
        if (id >= c.first && id <= c.last) return platform::action_code(c.action, id - c.parameter_base);
    return act::kNone;
}

int last_key() { return screens_context().last_key; }

void set_last_key(int index) {
    screens_context().last_key = index;
    expr::sysvar_set(expr::SysVar::LastKey, static_cast<std::int16_t>(index));
}

int keymap_current() { return screens_context().keymap; }

void keymap_set(int keymap) {
    screens_context().keymap = keymap;
    expr::sysvar_set(expr::SysVar::KeyMap, static_cast<std::int16_t>(keymap));
    platform::window_layer().set_keymap(keymap);
}

bool key_defers_store(int index) {
    switch (index) {
        case 0: case 8: case 9: case 19: case 22: case 23: case 28: case 29: case 32: return true;
        default: return false;
    }
}

DispatchResult dispatch_action(int action, WindowId window) {
    DispatchResult out;
    // kNoWindow means the top of the window stack.
    if (window == platform::kNoWindow) window = win_top();
    const int runtime = win_runtime_of(window);
    WindowRuntime* r = runtime_at(runtime);
    platform::WindowLayer& layer = platform::window_layer();

    // Read-back.
    const int code = platform::action_of(action);
    if (r != nullptr) {
        if (code == act::kFieldFocus) {
            const ControlId entered = layer.focused_control(window);
            ScreensContext& sc = screens_context();
            // The field being left counts only when it is this window's.
            const ControlId left = sc.last_field_window == window ? sc.last_field : platform::kNoControl;
            sc.last_field = entered;
            sc.last_field_window = window;
            // A failed check turns the action into kAlarmFailed. Otherwise, entering an enabled
            // input control turns it into kFieldEntered; focus landing on any other control keeps
            // the action unchanged.
            if (left != platform::kNoControl && left != entered && r->check != nullptr && input_control(left) &&
                r->check(runtime, left) != core::err::kOk) {
                action = act::kAlarmFailed;
            } else if (input_control(entered) && layer.control_enabled(window, entered)) {
                action = act::kFieldEntered;
            }
        } else if (code == act::kFieldLeft) {
            // With a deferring last key nothing is stored on leaving; the branch below stores the
            // focused control with whatever action comes next.
            if (!key_defers_store(last_key())) {
                const ScreensContext& sc = screens_context();
                if (sc.last_field_window == window) {
                    if (ErrCode e = store_control(runtime, window, sc.last_field)) out.reported = e;
                }
            }
        } else if (key_defers_store(last_key())) {
            if (ErrCode e = store_control(runtime, window, layer.focused_control(window))) out.reported = e;
        }
    }
    if (r == nullptr) return out;
    // A failed store is shown and the handler never runs, so the window stays as it was for
    // correction.
    if (out.reported >= core::err::kFirstError) {
        shell::error_show(out.reported);
        out.shown = true;
        return out;
    }

    ErrCode result = run_handler(r, runtime, action);
    for (;;) {
        // Clearing bit 0x04 first lets results 4 and 6 continue the loop as 0 and 2.
        if (result < core::err::kCancelled) result = static_cast<ErrCode>(result & ~kClearedBit);
        // Only 0 and 2 ask for a follow-up; any other result, or no follow-up handler, ends the
        // loop.
        if ((result != 0 && result != 2) || r->follow_up == nullptr) break;
        const int next = r->follow_up(runtime, r->options, r->mode, action);
        // A follow-up of -1 means there is no further action.
        if (next == -1) break;
        // Once the rounds exceed kFollowUpRounds, the result becomes kLoopFailure with a
        // "follow-up x" text, and that result is shown below.
        if (++out.follow_ups > kFollowUpRounds) {
            result = core::err::kLoopFailure;
            core::env_set_error_text(result, core::strval_of("follow-up x" + std::to_string(kFollowUpRounds)), true);
            break;
        }
        action = next;
        result = run_handler(r, runtime, action);
        // The runtime is fetched again after each handler, and a null one ends the loop.
        r = runtime_at(runtime);
        if (r == nullptr) break;
    }
    out.reported = result;
    // Warnings (122 to 127) carry the close bit in their value; they are
    // shown and close nothing, so that a form is never lost to a warning.
    if (result < core::err::kCancelled && (result & kCloseBit) != 0) {
        out.closed = true;
        out.reported = static_cast<ErrCode>(result & ~kReportMask);
        // A window the layer still has is destroyed; otherwise it is only removed from the stack.
        if (layer.window_exists(window)) win_destroy(window);
        else win_forget(window);
    }
    // Results of kCancelled or more are shown to the person but close nothing.
    if (result >= core::err::kCancelled) {
        shell::error_show(result);
        out.shown = true;
    }
    return out;
}

}  // namespace vtl::screens
