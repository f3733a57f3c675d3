/*
 * Builds a window's toolbar buttons and its status-row controls. Each control is placed in pixels
 * from the current font cell size and the client geometry, then handed to the platform window
 * layer. When the layer refuses a control, creation stops there and the Windows-control error text
 * is set and returned. toolbar_min_cols gives the width in cells that a window needs so that each
 * caption fits a horizontal bar.
 */
#include "screens/toolbar.h"

#include <algorithm>

#include "core/env_table.h"
#include "screens/controls.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/limits.h"

namespace vtl::screens {

namespace {

core::ErrCode refused() {
    return core::env_set_error_text(err::kWindowsControl, core::strval_of("Windows Control Error"), false);
}

// A button is one text cell plus 6 pixels high. Both layouts use this value, for the button height
// and for the vertical bar's step from one button to the next.
int button_height() { return font_cell_height() + 6; }

}  // namespace

// For example, the captions "Alta", "Borrar" and "Ok" have a widest caption of 6 characters, so
// they need 3 * (6 + 1) = 21 columns. The product is capped before the narrowing cast, so it
// always fits in an int.
int toolbar_min_cols(std::span<const std::string> captions) {
    std::size_t widest = 0;
    for (const std::string& c : captions) widest = std::max(widest, c.size());
    const std::size_t need = captions.size() * (widest + 1);
    return static_cast<int>(std::min<std::size_t>(need, kMaxToolbarCols));
}

core::ErrCode toolbar_create(platform::WindowId window, std::span<const int> actions,
                             std::span<const std::string> captions, bool vertical, bool images) {
    // With no actions, no control is made and the call still succeeds.
    if (actions.empty()) return core::err::kOk;
    const int count = static_cast<int>(actions.size());
    const int window_width = geom_client_width();
    // The horizontal width is found by integer division. For example, 800 pixels over 3 buttons
    // gives 266 each, leaving 2 pixels that the next line splits into a 1-pixel left margin so the
    // row is centred.
    const int width = vertical ? kVerticalButtonWidth : window_width / count;
    const int left = vertical ? 0 : (window_width - width * count) / 2;
    for (int i = 0; i < count; ++i) {
        platform::ControlDef def;
        def.kind = platform::ControlKind::Button;
        // The action is added to the toolbar base id, so the command a button sends carries the
        // action it stands for.
        def.id = control_id::kToolbar + actions[static_cast<std::size_t>(i)];
        def.rect = vertical ? platform::PixelRect{left, kToolbarTop + i * button_height(), width, button_height()}
                             : platform::PixelRect{left + i * width, kToolbarTop, width, button_height()};
        def.cells = {0, i + 1, 0, 1};
        // When there are fewer captions than actions, the extra buttons get an empty caption
        // instead of reading past the span.
        const std::string caption = i < static_cast<int>(captions.size()) ? captions[static_cast<std::size_t>(i)] : "";
        // With image buttons the caption fills the image field and the text stays empty.
        if (images) def.image = caption;
        else def.text = caption;
        // The first refusal returns at once.
        if (!platform::window_layer().create_control(window, def)) return refused();
    }
    return core::err::kOk;
}

// Controls are laid left to right on the pixel row of the current last grid row. The lambda
// advances x by each width, so the fixed order (key button, position, title) decides where each
// one lands.
core::ErrCode status_row_create(platform::WindowId window, int options, std::string_view key_text) {
    platform::WindowLayer& layer = platform::window_layer();
    const int rows = geom_current().rows;
    const int y = geom_y(rows);
    const int height = font_cell_height();
    const int width = geom_client_width();
    int x = 0;
    auto add = [&](platform::ControlKind kind, int id, int w, std::string text) {
        platform::ControlDef def;
        def.kind = kind;
        def.id = id;
        def.rect = {x, y, w, height};
        // The cell rectangle is derived from the pixel one. The column is x over the cell width
        // plus 1, and the width is counted in whole cells. The max with 1 keeps a zero cell width
        // from dividing by zero.
        def.cells = {rows, x / std::max(font_cell_width(), 1) + 1, w / std::max(font_cell_width(), 1), 1};
        def.text = std::move(text);
        x += w;
        return layer.create_control(window, def);
    };
    if ((options & status_option::kKeyButton) != 0 &&
        !add(platform::ControlKind::Button, control_id::kKeyNumber, kVerticalButtonWidth,
             "[ " + std::string(key_text) + " ]"))
        return refused();
    if ((options & status_option::kPosition) != 0 &&
        !add(platform::ControlKind::Label, control_id::kGridPosition, kPositionCells * font_cell_width(), ""))
        return refused();
    // The title takes whatever width is left, clamped to 0. For example, with an 800-pixel client,
    // a 60-pixel key button and 7 cells of 8 pixels, the title gets 800 - 116 = 684 pixels.
    if ((options & status_option::kTitle) != 0 &&
        !add(platform::ControlKind::Label, control_id::kTitleMode, std::max(width - x, 0), ""))
        return refused();
    return core::err::kOk;
}

}  // namespace vtl::screens
