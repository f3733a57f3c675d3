// The stack of open windows: up to 32, the top entry the current window.
// Each entry holds the layer's window and the index of the window runtime
// it shows (-1 for none). Pushing a window already on the stack moves it
// to the top; destroying a window removes its own entry wherever it
// stands. A window opened modal disables its owner until it closes; the
// owner is then enabled and gets the focus back.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"
#include "platform/window_layer.h"
#include "screens/window_runtime.h"

namespace vtl::screens {

struct WindowOpen {
    platform::WindowKind kind = platform::WindowKind::Dialogx;
    std::string title;
    // Position of the client area in pixels; -1 centres the window over its
    // owner (the current window), or on the screen when there is none.
    int x = -1;
    int y = -1;
    // Size in cells; -1 fits the current grid.
    int cols = -1;
    int rows = -1;
    bool modal = false;
    bool menu_layer = false;   // the menu layer's windows close with action 17
    int runtime = kNoRuntime;
};

// Creates, registers and pushes a window. 179 when 32 windows are open or
// the platform refuses it; nothing is left behind then.
core::ErrCode win_open(const WindowOpen& open, platform::WindowId* window);
// Pushes a window (or raises it to the top) with its runtime; 179 for a
// 33rd window.
core::ErrCode win_push(platform::WindowId window, int runtime);
// Destroys the window: its entry leaves the stack, a modal window's owner
// comes back, a form's geometry override is reset.
void win_destroy(platform::WindowId window);
// Removes the entry without destroying the window (the layer already did).
void win_forget(platform::WindowId window);

platform::WindowId win_top();
int win_top_runtime();
int win_depth();
bool win_on_stack(platform::WindowId window);
int win_runtime_of(platform::WindowId window);
bool win_menu_layer(platform::WindowId window);

// Serves the person until the window leaves the top of the stack.
void win_run(platform::WindowId window);

// Forgets every entry (start-up and tests); destroys the windows still open.
void win_reset();

}  // namespace vtl::screens
