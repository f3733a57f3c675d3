// The lines grid of a document window: a list view over the rows of the
// line fields, one column per field, with the line fields' input controls
// laid over the current line's row. Going to a row writes the current line
// back into the list (and runs the totals), redraws the grid, makes the
// row current, loads its texts into the line fields and shows " n / count"
// in the status row (1480).
//
// Grid codes (from the list view and its right-click popup, message 0026
// "Visualizar,Insertar,Eliminar,Buscar" mapped through "1,7,6,9"):
//   101 the selected row becomes the current line, focus on its first field
//   105 PRN   106 DEL   107 INS   108 DDE   109 FND
//   112 the row after the selected one
//   113 outside the lines zone: the selected row, and the lines zone
//   114 the document's Esc
//   115 the previous row (after Up) or the next (after Down)
#pragma once

#include <string>

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::screens {

inline constexpr int kDocGrid = 0;

// Creates the grid and the line fields' input controls.
core::ErrCode doc_grid_create(int state);

// Redraws every row from the list.
void doc_grid_fill(int state);

// The current line's fields into its row of the list (a blank last line
// stays as it is), then the totals and the summary fields.
core::ErrCode doc_line_write_back(int state);

// The current line's texts into the line fields (all blank before the
// first line), the controls over its row, the grid's selection and
// position text.
core::ErrCode doc_line_load(int state);

// The totals (FTCLC$ over the lines) and the summary fields recomputed.
core::ErrCode doc_totals_show(int state);

// Goes to line `line` (1 to count): the current line written back first.
core::ErrCode doc_go_to_line(int state, int line);

// Starts a new line after the last (163 naming MAXLIN% at capacity).
core::ErrCode doc_start_line(int state);

// The list view's events, and one grid code.
core::ErrCode doc_grid_event(int runtime, int control, platform::GridEvent event, int row);
core::ErrCode doc_grid_code(int state, int code, int row);

}  // namespace vtl::screens
