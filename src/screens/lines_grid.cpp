/*
 * Builds a document's lines grid as a list view and drives it through the window layer.
 * grid_create turns each GridColumn into a list column whose pixel width comes from
 * grid_column_widths, and sizes the control to the sum of those widths and to a header row plus
 * the visible rows. The other functions pass row texts, selection and row geometry to the same
 * list view, whose id always comes from grid_control. grid_place_line reads back the widths the
 * list view reports, so the line's input controls sit over the row they edit.
 */
#include "screens/lines_grid.h"

#include "core/env_table.h"
#include "screens/controls.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/limits.h"

namespace vtl::screens {

namespace {

// Pixels added to the first column only.
constexpr int kFirstColumnExtra = 2;

// Type 'N' and the digit types '1' to '9' count as numeric and are right-aligned.
bool numeric(char type) { return type == 'N' || (type >= '1' && type <= '9'); }

}  // namespace

// Grid i is control kListView + i, so grid 0 is the list view every function here reaches.
int grid_control(int index) { return control_id::kListView + index; }

std::vector<int> grid_column_widths(std::span<const GridColumn> columns) {
    std::vector<int> out;
    for (const GridColumn& c : columns)
        out.push_back(c.disp_width * font_cell_width() + (out.empty() ? kFirstColumnExtra : 0));
    return out;
}

core::ErrCode grid_create(platform::WindowId window, int index, int row, int col, int visible,
                          std::span<const GridColumn> columns) {
    platform::ControlDef def;
    def.kind = platform::ControlKind::ListView;
    def.id = grid_control(index);
    const std::vector<int> widths = grid_column_widths(columns);
    int total = 0;
    int cells = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        def.columns.push_back({columns[i].title, widths[i], numeric(columns[i].type) ? platform::Align::Right
                                                                                       : platform::Align::Left});
        total += widths[i];
        cells += columns[i].disp_width;
    }
    // The height counts the header row as well: visible 8 gives 9 row heights.
    def.rect = {geom_x(col), geom_y(row), total, (visible + 1) * geom_row_height()};
    def.cells = {row, col, cells, visible + 1};
    if (!platform::window_layer().create_control(window, def))
        return core::env_set_error_text(err::kCommonCtl, core::strval_of("COMMONCTLERROR"), false);
    return core::err::kOk;
}

void grid_set_rows(platform::WindowId window, int index, std::span<const std::vector<std::string>> rows) {
    platform::window_layer().list_set_rows(window, grid_control(index), rows);
}

void grid_set_row(platform::WindowId window, int index, int row, std::span<const std::string> cells) {
    platform::window_layer().list_set_row(window, grid_control(index), row, cells);
}

void grid_select(platform::WindowId window, int index, int row) {
    platform::window_layer().set_selection(window, grid_control(index), row);
}

int grid_selection(platform::WindowId window, int index) {
    return platform::window_layer().selection(window, grid_control(index));
}

platform::PixelRect grid_row_rect(platform::WindowId window, int index, int row) {
    return platform::window_layer().list_row_rect(window, grid_control(index), row);
}

void grid_place_line(platform::WindowId window, int index, int row, std::span<const platform::ControlId> controls) {
    platform::WindowLayer& layer = platform::window_layer();
    const platform::PixelRect r = grid_row_rect(window, index, row);
    int x = r.x;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Widths come from the list view as currently laid out rather than from
        // grid_column_widths, and each control takes the column of its own index.
        const int width = layer.list_column_width(window, grid_control(index), static_cast<int>(i));
        layer.move_control(window, controls[i], {x, r.y, width, r.height});
        x += width;
    }
}

}  // namespace vtl::screens
