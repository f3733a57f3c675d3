/*
 * Keeps the stack of open windows in the screens context, where depth counts the valid entries
 * from the bottom. win_open creates and pushes a window. win_push adds a window or raises one
 * already on the stack. win_forget removes an entry wherever it stands, and win_destroy destroys
 * the window first and then forgets it. Each change ends in became_current, which sets the key map
 * of the new top's runtime. A modal window's owner is disabled on open and is enabled, activated
 * and refocused when the entry leaves.
 */
#include "screens/window_stack.h"

#include <algorithm>

#include "core/env_table.h"
#include "screens/context.h"
#include "screens/dispatch.h"

namespace vtl::screens {

namespace {

using platform::kNoWindow;
using platform::WindowId;

// A linear search over the entries below depth; -1 when the window is not on the stack.
int find(WindowId window) {
    const ScreensContext& s = screens_context();
    for (int i = 0; i < s.depth; ++i)
        if (s.stack[static_cast<std::size_t>(i)].window == window) return i;
    return -1;
}

// Shifts every entry above index down by one and clears the freed top slot, so no stale entry
// stays past depth. For example, removing index 0 at depth 3 moves 1 to 0 and 2 to 1, sets depth
// to 2 and clears slot 2.
void remove_at(int index) {
    ScreensContext& s = screens_context();
    for (int i = index; i + 1 < s.depth; ++i) s.stack[static_cast<std::size_t>(i)] = s.stack[static_cast<std::size_t>(i) + 1];
    --s.depth;
    s.stack[static_cast<std::size_t>(s.depth)] = StackEntry{};
}

core::ErrCode refused() {
    return core::env_set_error_text(err::kWindowsControl, core::strval_of("Windows Control Error"), false);
}

// The window that became current takes its key map.
void became_current() {
    // With no runtime on top (an empty stack, or a window pushed without one), the key map in
    // force is set again unchanged.
    const WindowRuntime* r = runtime_at(win_top_runtime());
    keymap_set(r != nullptr ? r->keymap : keymap_current());
}

}  // namespace

core::ErrCode win_open(const WindowOpen& open, WindowId* window) {
    *window = kNoWindow;
    ScreensContext& s = screens_context();
    // The limit is checked before any window is created, so a full stack leaves nothing behind.
    if (s.depth >= kMaxWindows) return refused();
    platform::WindowLayer& layer = platform::window_layer();
    font_apply();
    const CellGeometry g = geom_current();
    platform::WindowDef def;
    def.kind = open.kind;
    def.title = open.title;
    def.owner = win_top();
    def.modal = open.modal;
    def.cols = open.cols > 0 ? open.cols : g.cols;
    def.rows = open.rows > 0 ? open.rows : g.rows;
    // The window counts as fitted only when neither size is given. It then takes the geometry's
    // client size. Otherwise its size is cells times the cell width and row height: 40 columns by
    // 10 rows at 8 by 16 pixels gives 320 by 160.
    const bool fitted = open.cols <= 0 && open.rows <= 0;
    if (fitted) {
        def.client = {open.x, open.y, geom_client_width(), geom_client_height()};
    } else {
        def.client = {open.x, open.y, def.cols * font_cell_width(), def.rows * geom_row_height()};
    }
    const WindowId w = layer.create_window(def);
    if (w == kNoWindow) return refused();
    // The entry is pushed only after the layer has created the window.
    StackEntry& e = s.stack[static_cast<std::size_t>(s.depth++)];
    e = StackEntry{w, open.runtime, def.owner, open.modal, open.menu_layer, fitted};
    if (WindowRuntime* r = runtime_at(open.runtime)) r->window = w;
    if (fitted) geom_fit_window(w);
    if (open.modal && def.owner != kNoWindow) layer.enable_window(def.owner, false);
    *window = w;
    became_current();
    return core::err::kOk;
}

core::ErrCode win_push(WindowId window, int runtime) {
    ScreensContext& s = screens_context();
    const int at = find(window);
    StackEntry entry{window, runtime};
    // A window already present keeps its owner, modal, menu-layer and form flags, and only its
    // runtime is replaced. Removing it before pushing leaves the depth unchanged, which is why the
    // limit check applies only to new windows.
    if (at >= 0) {
        entry = s.stack[static_cast<std::size_t>(at)];
        entry.runtime = runtime;
        remove_at(at);
    } else if (s.depth >= kMaxWindows) {
        return refused();
    }
    s.stack[static_cast<std::size_t>(s.depth++)] = entry;
    if (WindowRuntime* r = runtime_at(runtime)) r->window = window;
    became_current();
    return core::err::kOk;
}

void win_forget(WindowId window) {
    const int at = find(window);
    if (at < 0) return;
    const StackEntry entry = screens_context().stack[static_cast<std::size_t>(at)];
    remove_at(at);
    platform::WindowLayer& layer = platform::window_layer();
    // Removing a form's entry resets the geometry override.
    if (entry.form) geom_reset_override();
    // The owner may have been destroyed meanwhile, so it is enabled, activated and refocused only
    // while the layer still has it.
    if (entry.modal && entry.owner != kNoWindow && layer.window_exists(entry.owner)) {
        layer.enable_window(entry.owner, true);
        layer.activate_window(entry.owner);
        const platform::ControlId focus = layer.focused_control(entry.owner);
        if (focus != platform::kNoControl) layer.focus_control(entry.owner, focus);
    }
    became_current();
}

void win_destroy(WindowId window) {
    // The layer destroys the window first. win_forget then gives the owner back and sets the key
    // map.
    platform::window_layer().destroy_window(window);
    win_forget(window);
}

WindowId win_top() {
    const ScreensContext& s = screens_context();
    return s.depth > 0 ? s.stack[static_cast<std::size_t>(s.depth) - 1].window : kNoWindow;
}

int win_top_runtime() {
    const ScreensContext& s = screens_context();
    return s.depth > 0 ? s.stack[static_cast<std::size_t>(s.depth) - 1].runtime : kNoRuntime;
}

int win_depth() { return screens_context().depth; }

bool win_on_stack(WindowId window) { return find(window) >= 0; }

int win_runtime_of(WindowId window) {
    const int at = find(window);
    return at < 0 ? kNoRuntime : screens_context().stack[static_cast<std::size_t>(at)].runtime;
}

bool win_menu_layer(WindowId window) {
    const int at = find(window);
    return at >= 0 && screens_context().stack[static_cast<std::size_t>(at)].menu_layer;
}

void win_run(WindowId window) {
    platform::window_layer().run_until(window, [window] { return win_top() == window; });
}

void win_reset() {
    while (win_depth() > 0) win_destroy(win_top());
    for (WindowRuntime& r : screens_context().runtimes) r = WindowRuntime{};
    geom_reset_override();
}

}  // namespace vtl::screens
