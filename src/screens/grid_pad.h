// The grid pad: an editable grid built straight from a list of field
// items (a form text, "'Fecha':'D8':FECHA$,'Importe':'N10':IMP#"
// with its " /" parameters) instead of a screen file. Each item is a
// column titled with its label; the line is edited through the items'
// input controls laid over the current row. The pad starts with a given
// number of empty rows and a capacity, the first row current.
//
// Its actions: Esc and the close box close it unconfirmed; PRV and NXT
// (and the line keys) move to the previous and next row, NXT past the last
// starting a new line; INS inserts a blank line at the current one and
// DEL deletes it (163 naming MAXLIN% at full capacity; the pad always
// keeps one row to edit); the confirm action (25 with 100) stores the row
// being edited and hands the action to the caller's processing hook,
// whose answer is the action's (bit 0x08 closes the pad, confirmed). A
// right click on the grid offers "Visualizar,Insertar,Eliminar,Buscar"
// (message 0026), mapped through "1,7,6,9" to grid codes 101, 107, 106
// and 109: show the row clicked, insert, delete, and find (nothing here).
#pragma once

#include <string_view>

#include "core/errcode.h"
#include "platform/window_layer.h"
#include "screens/doc_lines.h"
#include "screens/screen_def.h"

namespace vtl::screens {

inline constexpr int kGridPadGrid = 0;        // its list view is grid 0 (control 3200)
inline constexpr int kGridPadVisibleRows = 8;

// Grid codes of the pad's right-click menu.
namespace grid_code {
inline constexpr int kShow = 101;
inline constexpr int kInsert = 107;
inline constexpr int kDelete = 106;
inline constexpr int kFind = 109;
}  // namespace grid_code

struct GridPad {
    int state = kNoState;     // the form whose fields are the columns
    int runtime = kNoRuntime;
    platform::WindowId window = platform::kNoWindow;
    LineList list;
    ProcessHook hook = nullptr;
    bool confirmed = false;
};

struct GridPadSetup {
    std::string_view title;
    std::string_view fields;  // the field items, as a form text
    int rows = 1;             // empty rows to start with (at least 1)
    int capacity = 0;         // 0 or less: 100
    ProcessHook hook = nullptr;
};

// Opens the pad's window (modal over the current one) with its columns,
// rows and controls. 163 naming MAXLIN% when more rows are asked than the
// capacity holds; a bad item list or a refused window is the failure.
// `pad` must stay where it is until grid_pad_free.
core::ErrCode grid_pad_create(const GridPadSetup& setup, GridPad* pad);
// Serves the pad until it closes: 0 when a confirmation closed it, else
// 122.
core::ErrCode grid_pad_serve(GridPad& pad);
// Closes the window (when still open) and frees the form.
void grid_pad_free(GridPad& pad);

// The pad a window state or runtime belongs to (a hook's way to its
// lines); nullptr when none.
GridPad* grid_pad_of_state(int state);

// The pad's handlers: its window's actions and its grid's events.
core::ErrCode grid_pad_action(int runtime, int action);
core::ErrCode grid_pad_grid(int runtime, int control, platform::GridEvent event, int row);
// A grid code (101, 106, 107, 109) carried out on the pad; `row` 0-based.
core::ErrCode grid_pad_code(GridPad& pad, int code, int row);

}  // namespace vtl::screens
