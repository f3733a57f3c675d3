#include "screens/controls.h"

#include <algorithm>

#include "core/env_table.h"
#include "screens/geometry.h"
#include "screens/fonts.h"
#include "screens/limits.h"

namespace vtl::screens {

namespace {

core::ErrCode refused() {
    return core::env_set_error_text(err::kWindowsControl, core::strval_of("Windows Control Error"), false);
}

constexpr int kOkCells = 10;

}  // namespace

int label_control(int row, int col) { return control_id::kLabels + row * geom_current().cols + col; }

core::ErrCode control_label(platform::WindowId window, int row, int col, std::string_view text) {
    platform::ControlSpec spec;
    spec.kind = platform::ControlKind::Label;
    spec.id = label_control(row, col);
    const int width = static_cast<int>(text.size());
    spec.rect = geom_cell_rect(row, col, width);
    spec.cells = {row, col, width, 1};
    spec.text = text;
    spec.align = platform::Align::Right;
    return platform::window_layer().create_control(window, spec) ? core::err::kOk : refused();
}

core::ErrCode control_field(platform::WindowId window, int n, const ScreenField& field, std::string_view text) {
    platform::ControlSpec spec;
    spec.kind = platform::ControlKind::Edit;
    spec.id = field_control(n);
    spec.rect = geom_cell_rect(field.row, field.col, std::max(field.disp_width, 1));
    spec.cells = {field.row, field.col, field.disp_width, 1};
    spec.limit = field.input_limit;
    spec.password = field.type == 'P';
    spec.text = text.substr(0, static_cast<std::size_t>(std::max(field.input_limit, 0)));
    const bool numeric = field.type == 'N' || (field.type >= '1' && field.type <= '9');
    if (numeric) spec.align = platform::Align::Right;
    return platform::window_layer().create_control(window, spec) ? core::err::kOk : refused();
}

core::ErrCode control_ok(platform::WindowId window, std::string_view caption) {
    const CellGeometry g = geom_current();
    const int row = g.rows + 1;
    const int col = std::max(1, (g.cols - kOkCells) / 2 + 1);
    platform::ControlSpec spec;
    spec.kind = platform::ControlKind::Button;
    spec.id = control_id::kOk;
    spec.rect = geom_cell_rect(row, col, kOkCells);
    spec.cells = {row, col, kOkCells, 1};
    spec.text = caption;
    return platform::window_layer().create_control(window, spec) ? core::err::kOk : refused();
}

}  // namespace vtl::screens
