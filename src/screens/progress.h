// The progress window of long operations: kind Progress, titled with
// message 0016, centred on the screen, bar width + 40 by 90 pixels; a
// smooth bar at (20, 10), bar width x 17 (or, in text mode, a text line
// there) and the "Cancelar" button (1110, message 0020) at (bar width - 50,
// 35), 70 x 20. The button, Esc or the close box set the cancel flag the
// operation polls. Each update adds its units to the position; with a
// divisor the units are divided and the remainder carried to the next
// update; in endless mode the position starts again at 1 after passing 200.
#pragma once

#include <string_view>

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::screens {

inline constexpr int kEndlessTop = 200;

struct ProgressOpen {
    int bar_width = 300;
    bool text_mode = false;
    bool endless = false;
    int range = 100;
    int divisor = 0;
};

// 170 when the window or its controls are refused.
core::ErrCode progress_open(const ProgressOpen& open);
// Adds units, pumps the screen; false once the person cancelled.
bool progress_update(int units);
void progress_text(std::string_view text);
int progress_position();
bool progress_cancelled();
// Sets the cancel flag (the button, Esc or the close box of the window).
void progress_cancel();
platform::WindowId progress_window();
void progress_close();

}  // namespace vtl::screens
