/*
 * Builds the modal form window for a parsed screen file and reads its input texts back. form_open
 * reserves the button rows in the geometry override before opening the window, then adds labels,
 * field controls numbered from 1 and the button, and stops at the first failure. form_texts reads
 * controls 1 to `fields` through field_control, the same numbering form_open used.
 */
#include "screens/form.h"

#include "screens/controls.h"
#include "screens/geometry.h"
#include "screens/window_stack.h"

namespace vtl::screens {

core::ErrCode form_open(const ScreenFile& screen, std::string_view title, int runtime,
                        std::span<const std::string> texts, platform::WindowId* window) {
    platform::WindowLayer& layer = platform::window_layer();
    // Set before win_open so the window opens with room for the Ok rows; a failed open resets the
    // override at once.
    geom_set_margins(-1, -1, kOkRows, -1);
    WindowOpen open;
    open.kind = platform::WindowKind::Dialogx;
    open.title = screen.has_caption ? screen.caption : std::string(title);
    open.modal = true;
    open.runtime = runtime;
    if (core::ErrCode e = win_open(open, window)) {
        geom_reset_override();
        return e;
    }
    core::ErrCode result = core::err::kOk;
    for (const ScreenLabel& label : screen.labels)
        if (result == core::err::kOk) result = control_label(*window, label.row, label.col, label.text);
    for (std::size_t i = 0; i < screen.fields.size() && result == core::err::kOk; ++i)
        result = control_field(*window, static_cast<int>(i) + 1, screen.fields[i], i < texts.size() ? texts[i] : "");
    if (result == core::err::kOk) result = control_ok(*window, "Ok");
    // On a failure the half-built window is destroyed and the caller gets kNoWindow back, not a
    // dangling handle.
    if (result != core::err::kOk) {
        win_destroy(*window);
        *window = platform::kNoWindow;
        return result;
    }
    layer.show_window(*window);
    layer.activate_window(*window);
    if (!screen.fields.empty()) layer.focus_control(*window, field_control(1));
    return core::err::kOk;
}

std::vector<std::string> form_texts(platform::WindowId window, int fields) {
    std::vector<std::string> out;
    for (int n = 1; n <= fields; ++n) out.push_back(platform::window_layer().text(window, field_control(n)));
    return out;
}

}  // namespace vtl::screens
