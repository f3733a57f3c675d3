// The character grid: rows and columns of cells turned into pixels with the
// current font's cell. One default grid and one override for the window
// being built (closing a form resets it); each value of the override is
// used while it is set (non-zero).
#pragma once

#include "platform/window_layer.h"

namespace vtl::screens {

struct CellGeometry {
    int cols = 0;
    int rows = 0;
    int left_margin = 0;    // empty columns left of column 1
    int top_margin = 0;     // empty rows above row 1
    int extra_rows = 0;     // empty rows below the last row (room for buttons)
    int line_spacing = 0;   // extra line height in percent
};

inline constexpr CellGeometry kDefaultGeometry{80, 24, 0, 0, 0, 0};

void geom_set_default(int cols, int rows);
void geom_set_override(int cols, int rows);
// Margins, extra rows and line spacing of the override; -1 keeps a value.
void geom_set_margins(int left, int top, int extra_rows, int line_spacing);
void geom_reset_override();
// The geometry in force: the override's set values over the default's.
CellGeometry geom_current();

// Pixels of column c and row r (1-based) with the current cell.
int geom_x(int col);
int geom_y(int row);
// The height of one row in pixels (cell height with the line spacing).
int geom_row_height();
// The client area the grid needs.
int geom_client_width();
int geom_client_height();
// The pixel rectangle of `width` cells at row and column.
platform::PixelRect geom_cell_rect(int row, int col, int width, int height = 1);

// Sizes the window's client area for the current grid and, when it does
// not fit the work area, gives it scroll bars whose range is the excess.
void geom_fit_window(platform::WindowId window);

}  // namespace vtl::screens
