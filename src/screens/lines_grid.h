// The lines grid of documents: a list view (id 3200 + i) with one column
// per line field, titled with the field's name and as wide as its display
// width in cells (the first column 2 pixels more), numeric type letters
// right-aligned; full-row selection, one row selected. The current line is
// edited through the line's input controls laid over its row; the grid row
// is redrawn from the line texts after each store. Clicks and keys in the
// grid reach the window runtime's grid handler.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::screens {

struct GridColumn {
    std::string title;
    int disp_width = 0;   // cells
    char type = 'A';
};

// The list view at row and column, `visible` rows high below its header.
// 170 when refused.
core::ErrCode grid_create(platform::WindowId window, int index, int row, int col, int visible,
                          std::span<const GridColumn> columns);
int grid_control(int index);
// Column widths in pixels as the grid lays them out.
std::vector<int> grid_column_widths(std::span<const GridColumn> columns);

void grid_set_rows(platform::WindowId window, int index, std::span<const std::vector<std::string>> rows);
void grid_set_row(platform::WindowId window, int index, int row, std::span<const std::string> cells);
void grid_select(platform::WindowId window, int index, int row);
int grid_selection(platform::WindowId window, int index);
platform::PixelRect grid_row_rect(platform::WindowId window, int index, int row);
// Lays the line's input controls over the row, one per column.
void grid_place_line(platform::WindowId window, int index, int row, std::span<const platform::ControlId> controls);

}  // namespace vtl::screens
