/*
 * Keeps the character grid in the screens context as a base and an override, merges them value by
 * value, and turns rows and columns into pixels with the current font cell. Margins shift every
 * cell, line spacing scales row heights, and extra rows add height below the grid only.
 * geom_fit_window sizes a window from the merged grid.
 */
#include "screens/geometry.h"

#include <algorithm>

#include "screens/context.h"

namespace vtl::screens {

namespace {

// Zero means unset, so the override can never force a value to 0 over a non-zero default.
int pick(int set, int base) { return set != 0 ? set : base; }

}  // namespace

void geom_set_default(int cols, int rows) {
    CellGeometry& g = screens_context().base;
    // Only positive values change the default; zero and negatives keep it.
    if (cols > 0) g.cols = cols;
    if (rows > 0) g.rows = rows;
}

void geom_set_override(int cols, int rows) {
    CellGeometry& g = screens_context().override_geometry;
    // Unlike the default, 0 is accepted here and clears the value back to unset; only negatives
    // keep it.
    if (cols >= 0) g.cols = cols;
    if (rows >= 0) g.rows = rows;
}

void geom_set_margins(int left, int top, int extra_rows, int line_spacing) {
    CellGeometry& g = screens_context().override_geometry;
    if (left != -1) g.left_margin = left;
    if (top != -1) g.top_margin = top;
    if (extra_rows != -1) g.extra_rows = extra_rows;
    if (line_spacing != -1) g.line_spacing = line_spacing;
}

void geom_reset_override() { screens_context().override_geometry = CellGeometry{}; }

CellGeometry geom_current() {
    const CellGeometry& b = screens_context().base;
    const CellGeometry& o = screens_context().override_geometry;
    return {pick(o.cols, b.cols),           pick(o.rows, b.rows),
            pick(o.left_margin, b.left_margin), pick(o.top_margin, b.top_margin),
            pick(o.extra_rows, b.extra_rows),   pick(o.line_spacing, b.line_spacing)};
}

// With cell width 12 and left margin 2, column 1 is at x = (1+2-1)*12+1 = 25.
int geom_x(int col) { return (col + geom_current().left_margin - 1) * font_cell_width() + 1; }

int geom_y(int row) {
    const CellGeometry g = geom_current();
    // Spacing is applied after the multiplication, with the division last: row 3, cell 24 and
    // spacing 50 give (3-1)*24*150/100+1 = 73.
    return (row + g.top_margin - 1) * font_cell_height() * (100 + g.line_spacing) / 100 + 1;
}

int geom_row_height() { return font_cell_height() * (100 + geom_current().line_spacing) / 100; }

int geom_client_width() {
    const CellGeometry g = geom_current();
    return (g.cols + g.left_margin) * font_cell_width();
}

int geom_client_height() {
    const CellGeometry g = geom_current();
    // Extra rows use the spaced row height, like grid rows.
    return (g.rows + g.top_margin + g.extra_rows) * font_cell_height() * (100 + g.line_spacing) / 100;
}

platform::PixelRect geom_cell_rect(int row, int col, int width, int height) {
    return {geom_x(col), geom_y(row), width * font_cell_width(), height * font_cell_height()};
}

void geom_fit_window(platform::WindowId window) {
    platform::WindowLayer& layer = platform::window_layer();
    const platform::PixelRect work = layer.work_area();
    const int width = geom_client_width();
    const int height = geom_client_height();
    // A form larger than the screen shows what fits and scrolls by the excess.
    const int excess_x = std::max(0, width - work.width);
    const int excess_y = std::max(0, height - work.height);
    layer.place_window(window, {-1, -1, width - excess_x, height - excess_y});
    if (excess_x > 0 || excess_y > 0) layer.set_scroll_range(window, excess_x, excess_y);
}

}  // namespace vtl::screens
