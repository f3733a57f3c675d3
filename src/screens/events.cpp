// The screens' side of the window layer: what the person does becomes key
// indexes and actions for the window runtimes.
#include <string>

#include "core/env_table.h"
#include "platform/key_actions.h"
#include "screens/accept.h"
#include "screens/context.h"
#include "screens/dispatch.h"
#include "screens/progress.h"
#include "screens/window_stack.h"

namespace vtl::screens {

namespace {

namespace act = platform::action;
using platform::ControlId;
using platform::WindowId;

constexpr int kPrefixStack = 30;   // the environment stack typed prefixed text goes to
constexpr int kCommandKey = 4;
constexpr int kConfirmCommand = 3100;
constexpr int kProgressCancel = 1110;

class ScreenEvents final : public platform::WindowEvents {
public:
    void key(WindowId window, ControlId control, platform::Key key, int index, int action) override {
        // Stored before anything else, so the actions dispatched below can read which key led to
        // them.
        set_last_key(index);
        // Esc in the progress window only cancels the progress; nothing is dispatched.
        if (window == progress_window() && key == platform::Key::Esc) {
            progress_cancel();
            return;
        }
        // Enter in a push button or a list confirms the window; in an input
        // control it is a key like the others.
        if (key == platform::Key::Enter && !input_control(control) && control != platform::kNoControl) {
            command(window, kConfirmCommand);
            return;
        }
        if (action != act::kNone) dispatch_action(action, window);
    }
    void prefixed_text(WindowId window, ControlId, std::string_view text) override {
        // The text is pushed before the action so the handler finds it on top of stack 30.
        core::env_push(kPrefixStack, core::strval_of(text));
        dispatch_action(act::kPrefixedText, window);
    }
    void focus(WindowId window, ControlId control, bool gained) override {
        // On loss the control and its window are saved in the context first, so the kFieldLeft
        // handler knows which field was left.
        if (!input_control(control)) return;
        if (gained) {
            dispatch_action(act::kFieldFocus, window);
        } else {
            screens_context().last_field = control;
            screens_context().last_field_window = window;
            dispatch_action(act::kFieldLeft, window);
        }
    }
    void command(WindowId window, int id) override {
        // Commands overwrite the last key, so handlers never see the index of an earlier
        // keystroke.
        set_last_key(kCommandKey);
        if (window == progress_window() && id == kProgressCancel) {
            progress_cancel();
            return;
        }
        const int action = command_action(id);
        if (action != act::kNone) dispatch_action(action, window);
    }
    void close(WindowId window) override {
        if (window == progress_window()) {
            progress_cancel();
            return;
        }
        // A window with no runtime has no one to ask, so it is destroyed at once.
        if (win_runtime_of(window) == kNoRuntime) {
            win_destroy(window);
            return;
        }
        dispatch_action(win_menu_layer(window) ? act::kMenuLayerClose : act::kSystemClose, window);
    }
    void activate(WindowId window) override {
        const int runtime = win_runtime_of(window);
        const WindowRuntime* r = runtime_at(runtime);
        if (r == nullptr) return;
        // A form whose controls wait for its first paint gets them now.
        if (r->form) screen_controls_pending(runtime);
        // The keymap changes before the focus action, so that action already runs under the
        // window's own keys.
        keymap_set(r->keymap);
        dispatch_action(r->form ? act::kFormFocus : act::kFieldFocus, window);
    }
    void grid(WindowId window, ControlId list_view, platform::GridEvent event, int row) override {
        const int runtime = win_runtime_of(window);
        const WindowRuntime* r = runtime_at(runtime);
        // Grid events go only to runtimes that set a grid handler; others drop them.
        if (r != nullptr && r->grid != nullptr) r->grid(runtime, list_view, event, row);
    }
    void action(WindowId window, int action) override { dispatch_action(action, window); }
    void destroyed(WindowId window) override { win_forget(window); }
};

}  // namespace

void screens_events_install() {
    // The static instance lives as long as the program, so the pointer handed to the window layer
    // stays valid.
    static ScreenEvents events;
    platform::window_layer().set_events(&events);
}

}  // namespace vtl::screens
