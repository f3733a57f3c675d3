/*
 * Keeps a single progress window in the shared screens context. progress_open first closes any
 * earlier one, then creates the window and its bar and button, and pushes the window with no
 * runtime; state is stored and the window shown only after every step succeeds. progress_update
 * scales the units, moves the bar and pumps the screen, so a cancel from the button can reach the
 * flag it returns. progress_close destroys the window and resets the state, after which the text
 * and bar updates do nothing.
 */
#include "screens/progress.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "screens/context.h"
#include "screens/controls.h"
#include "screens/window_stack.h"
#include "shell/messages/catalogue.h"

namespace vtl::screens {

namespace {

constexpr int kBarId = 1;
constexpr int kWindowExtraWidth = 40;
constexpr int kWindowHeight = 90;

core::ErrCode refused() {
    return core::env_set_error_text(err::kCommonCtl, core::strval_of("COMMONCTLERROR"), false);
}

}  // namespace

core::ErrCode progress_open(const ProgressOpen& open) {
    progress_close();
    ProgressState& p = screens_context().progress;
    platform::WindowLayer& layer = platform::window_layer();
    const core::ScratchScope scope;
    platform::WindowDef def;
    def.kind = platform::WindowKind::Progress;
    def.title = shell::msg("0016").view();
    def.client = {-1, -1, open.bar_width + kWindowExtraWidth, kWindowHeight};
    const platform::WindowId w = layer.create_window(def);
    if (w == platform::kNoWindow) return refused();
    platform::ControlDef bar;
    bar.kind = open.text_mode ? platform::ControlKind::Label : platform::ControlKind::ProgressBar;
    bar.id = kBarId;
    bar.rect = {20, 10, open.bar_width, 17};
    bar.smooth = true;
    platform::ControlDef cancel;
    cancel.kind = platform::ControlKind::Button;
    cancel.id = control_id::kProgressCancel;
    cancel.rect = {open.bar_width - 50, 35, 70, 20};
    cancel.text = shell::msg("0020").view();
    // Any refusal destroys and forgets the window, leaving the state at its reset value from
    // progress_close.
    if (!layer.create_control(w, bar) || !layer.create_control(w, cancel) || win_push(w, kNoRuntime) != 0) {
        layer.destroy_window(w);
        win_forget(w);
        return refused();
    }
    // Endless mode ignores the given range and uses kEndlessTop.
    p = ProgressState{w, open.text_mode, open.endless, false, 0, open.endless ? kEndlessTop : open.range,
                      open.divisor, 0};
    layer.show_window(w);
    return core::err::kOk;
}

bool progress_update(int units) {
    ProgressState& p = screens_context().progress;
    // With divisor 10, update(25) adds 2 and carries 5; a following update(7) makes 12, adds 1 and
    // carries 2.
    if (p.divisor > 0) {
        const int total = units + p.carry;
        units = total / p.divisor;
        p.carry = total % p.divisor;
    }
    p.position += units;
    // The position runs past 200 for one update, then restarts at 1.
    if (p.endless && p.position > kEndlessTop) p.position = 1;
    if (p.window != platform::kNoWindow && !p.text_mode)
        platform::window_layer().set_progress(p.window, kBarId, p.position, p.range);
    // The pump runs even without a window or in text mode, so the cancel flag can still change.
    platform::window_layer().pump();
    return !p.cancelled;
}

void progress_text(std::string_view text) {
    const ProgressState& p = screens_context().progress;
    if (p.window != platform::kNoWindow && p.text_mode) platform::window_layer().set_text(p.window, kBarId, text);
}

int progress_position() { return screens_context().progress.position; }
bool progress_cancelled() { return screens_context().progress.cancelled; }
void progress_cancel() { screens_context().progress.cancelled = true; }
platform::WindowId progress_window() { return screens_context().progress.window; }

void progress_close() {
    ProgressState& p = screens_context().progress;
    if (p.window != platform::kNoWindow) win_destroy(p.window);
    p = ProgressState{};
}

}  // namespace vtl::screens
