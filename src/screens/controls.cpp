/*
 * Creates a form's controls through the platform window layer. Each control gets a pixel rectangle
 * from geom_cell_rect, its cell span and an id from the control_id ranges. Every creator returns
 * kOk when the layer accepts the control and the "Windows Control Error" code otherwise. A field's
 * type chooses between an edit, a right-aligned numeric edit, a password edit and a check box. The
 * check state and the drop-down selection are set only after creation has succeeded.
 */
#include "screens/controls.h"

#include <algorithm>

#include "core/env_table.h"
#include "expr/sysvars.h"
#include "screens/geometry.h"
#include "screens/fonts.h"
#include "screens/limits.h"

namespace vtl::screens {

namespace {

core::ErrCode refused() {
    return core::env_set_error_text(err::kWindowsControl, core::strval_of("Windows Control Error"), false);
}

// Width in cells of the Ok button, used both to centre it and to size it.
constexpr int kOkCells = 10;
constexpr std::int16_t kAuxCheckBoxes = 16;

}  // namespace

// Label ids depend on the current column count: with 80 columns, row 2 column 5 is 4000 + 160 + 5
// = 4165, so a change of geometry changes the id of the same cell.
int label_control(int row, int col) { return control_id::kLabels + row * geom_current().cols + col; }

core::ErrCode control_label(platform::WindowId window, int row, int col, std::string_view text) {
    platform::ControlDef def;
    def.kind = platform::ControlKind::Label;
    def.id = label_control(row, col);
    const int width = static_cast<int>(text.size());
    def.rect = geom_cell_rect(row, col, width);
    def.cells = {row, col, width, 1};
    def.text = text;
    def.align = platform::Align::Right;
    return platform::window_layer().create_control(window, def) ? core::err::kOk : refused();
}

core::ErrCode control_field(platform::WindowId window, int n, const ScreenField& field, std::string_view text) {
    platform::ControlDef def;
    def.kind = platform::ControlKind::Edit;
    def.id = field_control(n);
    // The rectangle is at least one cell wide so that a zero display width still gives a visible
    // control; the cell span keeps the real width.
    def.rect = geom_cell_rect(field.row, field.col, std::max(field.disp_width, 1));
    def.cells = {field.row, field.col, field.disp_width, 1};
    def.limit = field.input_limit;
    def.password = field.type == 'P';
    // The initial text is cut to the input limit; a negative limit gives empty text.
    def.text = text.substr(0, static_cast<std::size_t>(std::max(field.input_limit, 0)));
    // Types N and 1 to 9 count as numeric and are right-aligned.
    const bool numeric = field.type == 'N' || (field.type >= '1' && field.type <= '9');
    if (numeric) def.align = platform::Align::Right;
    const bool check_box = field.type == 'L' && expr::sysvar_test(static_cast<int>(expr::SysVar::AuxStat), kAuxCheckBoxes);
    if (check_box) {
        def.kind = platform::ControlKind::CheckBox;
        // A check box has no limit and no text; its state comes from the text's first character
        // after creation.
        def.limit = 0;
        def.text.clear();
    }
    platform::WindowLayer& layer = platform::window_layer();
    if (!layer.create_control(window, def)) return refused();
    if (check_box && text.substr(0, 1) == "1") layer.set_checked(window, def.id, true);
    return core::err::kOk;
}

core::ErrCode control_dropdown(platform::WindowId window, int id, int row, int col, int width,
                               std::span<const std::string> entries, int selected) {
    platform::ControlDef def;
    def.kind = platform::ControlKind::DropDown;
    def.id = id;
    def.rect = geom_cell_rect(row, col, width);
    def.cells = {row, col, width, 1};
    def.items.assign(entries.begin(), entries.end());
    platform::WindowLayer& layer = platform::window_layer();
    if (!layer.create_control(window, def)) return refused();
    // A negative selection leaves no entry chosen.
    if (selected >= 0) layer.set_selection(window, id, selected);
    return core::err::kOk;
}

core::ErrCode control_ok(platform::WindowId window, std::string_view caption) {
    const CellGeometry g = geom_current();
    // The button sits one row below the grid's last row.
    const int row = g.rows + 1;
    // Centring: with 80 columns, col = (80 - 10) / 2 + 1 = 36; on a 6-column grid (6 - 10) / 2 + 1
    // = -1, and the max keeps it at column 1.
    const int col = std::max(1, (g.cols - kOkCells) / 2 + 1);
    platform::ControlDef def;
    def.kind = platform::ControlKind::Button;
    def.id = control_id::kOk;
    def.rect = geom_cell_rect(row, col, kOkCells);
    def.cells = {row, col, kOkCells, 1};
    def.text = caption;
    return platform::window_layer().create_control(window, def) ? core::err::kOk : refused();
}

}  // namespace vtl::screens
