/*
 * Runs an editable grid pad: a modal grid window whose columns come from a one-line form's fields,
 * with a LineList holding the rows and the form's input controls placed over the current row.
 * grid_pad_create registers a runtime whose action and grid callbacks find the pad through
 * screens_context().grid_pads, indexed by runtime. grid_pad_serve then runs the window, and
 * grid_pad_free unregisters the pad and frees its form. Every move between lines stores the
 * controls into the current row before changing `current` and loading the new row. Confirming
 * stores and publishes the lines, then either closes or leaves the decision to the setup's hook.
 */
#include "screens/grid_pad.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/env_table.h"
#include "screens/accept.h"
#include "screens/context.h"
#include "screens/controls.h"
#include "screens/field_store.h"
#include "screens/geometry.h"
#include "screens/lines_grid.h"
#include "screens/param_list.h"
#include "screens/window_stack.h"
#include "shell/messages/catalogue.h"

namespace vtl::screens {

namespace {

using core::ErrCode;
namespace act = platform::action;

// Returned to close the window; confirm also looks for this bit in a hook's result.
constexpr ErrCode kClose = 0x08;
constexpr int kGridRow = 2;
constexpr std::string_view kMenuMessage = "0026";
// Menu entry k maps to the k-th number here plus 100 as a grid code.
constexpr std::string_view kMenuCodes = "1,7,6,9";

// Codes below kFirstError, kClose among them, are not failures.
bool failed(ErrCode e) { return e >= core::err::kFirstError; }

// Only a runtime that serves a pad has one (a slot is left behind when a
// pad's runtime is reused by another window).
GridPad* pad_of_runtime(int runtime) {
    const WindowRuntime* r = runtime_at(runtime);
    // The runtime also indexes grid_pads, hence the kMaxWindows bound.
    if (r == nullptr || r->action != &grid_pad_action || runtime >= kMaxWindows) return nullptr;
    return screens_context().grid_pads[static_cast<std::size_t>(runtime)];
}

const ScreenDef* def_of(const GridPad& pad) {
    const ScreenState* s = screen_state_at(pad.state);
    return s != nullptr ? screen_def_at(s->def) : nullptr;
}

int field_count(const GridPad& pad) {
    const ScreenDef* d = def_of(pad);
    return d != nullptr ? d->field_count : 0;
}

std::vector<platform::ControlId> controls_of(const GridPad& pad) {
    std::vector<platform::ControlId> out;
    for (int i = 1; i <= field_count(pad); ++i) out.push_back(field_control(i));
    return out;
}

std::vector<std::string> cells_of(const LineList& list, int line) {
    std::vector<std::string> out;
    for (int c = 1; c <= static_cast<int>(list.columns.size()); ++c) out.push_back(lines_cell(list, list.row(line), c));
    return out;
}

void redraw(const GridPad& pad) {
    std::vector<std::vector<std::string>> rows;
    for (int line = 1; line <= pad.list.count; ++line) rows.push_back(cells_of(pad.list, line));
    grid_set_rows(pad.window, kGridPadGrid, rows);
}

// The current line into the input controls, which stand over its row.
ErrCode load_current(GridPad& pad) {
    const int line = pad.list.current;
    // With no current line there is nothing to load, and that is not an error.
    if (line < 1 || line > pad.list.count) return core::err::kOk;
    const std::vector<std::string> cells = cells_of(pad.list, line);
    for (int i = 1; i <= field_count(pad); ++i) {
        const std::uint16_t flags =
            store_flag::kRaw | store_flag::kControl | store_flag::kBuffer | store_flag::kForce;
        // Field i takes cell i-1, which relies on the line having one column per field, as
        // grid_pad_create builds it.
        if (ErrCode e = field_store(pad.state, i, cells[static_cast<std::size_t>(i - 1)], flags); failed(e)) return e;
    }
    // Selected first: the grid scrolls to the row the controls then cover.
    grid_select(pad.window, kGridPadGrid, line - 1);
    const std::vector<platform::ControlId> controls = controls_of(pad);
    grid_place_line(pad.window, kGridPadGrid, line - 1, controls);
    // The loaded line is published every time the current line changes.
    lines_publish(pad.list);
    return core::err::kOk;
}

// What the controls show goes into the fields (as typed) and the fields
// into the current line.
ErrCode store_current(GridPad& pad) {
    const int line = pad.list.current;
    if (line < 1 || line > pad.list.count) return core::err::kOk;
    platform::WindowLayer& layer = platform::window_layer();
    std::string row = lines_blank_row(pad.list);
    for (int i = 1; i <= field_count(pad); ++i) {
        const ScreenState* s = screen_state_at(pad.state);
        const std::string shown = layer.text(pad.window, field_control(i));
        // Only an existing control whose text differs from the field is stored as typed, so an
        // unchanged field keeps its stored form.
        if (layer.control_exists(pad.window, field_control(i)) && shown != field_text(*s, i))
            if (ErrCode e = field_store(pad.state, i, shown, store_flag::kTyped); failed(e)) return e;
        // Numbers are kept as written, without the blanks that align them.
        std::string text = field_text(*screen_state_at(pad.state), i);
        const char type = def_of(pad)->fields[static_cast<std::size_t>(i - 1)].type;
        // For N and 1 to 9, "  42" is kept as "42"; an all-blank text becomes empty.
        if (type == 'N' || (type >= '1' && type <= '9')) text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
        lines_set_cell(pad.list, row, i, text);
    }
    // The row is built fresh from a blank row and stored whole; only that grid row is redrawn.
    if (ErrCode e = lines_store(pad.list, line, row)) return e;
    grid_set_row(pad.window, kGridPadGrid, line - 1, cells_of(pad.list, line));
    return core::err::kOk;
}

ErrCode move_line(GridPad& pad, int delta) {
    if (ErrCode e = store_current(pad)) return e;
    LineList& list = pad.list;
    if (delta > 0 && list.current >= list.count) {
        if (ErrCode e = lines_append(list, lines_blank_row(list))) return e;
        list.current = list.count;
        redraw(pad);
    } else if (delta > 0) {
        ++list.current;
    } else if (list.current > 1) {
        --list.current;
    }
    return load_current(pad);
}

ErrCode insert_line(GridPad& pad) {
    if (ErrCode e = store_current(pad)) return e;
    if (ErrCode e = lines_insert(pad.list)) return e;
    redraw(pad);
    return load_current(pad);
}

// The pad keeps one row to edit: deleting the only line leaves it blank.
ErrCode delete_line(GridPad& pad) {
    if (ErrCode e = lines_delete(pad.list)) return e;
    // The return of this append is not checked.
    if (pad.list.count == 0) lines_append(pad.list, lines_blank_row(pad.list));
    redraw(pad);
    return load_current(pad);
}

// Without a hook it always confirms and closes. With a hook, the hook's result is returned and
// marks the pad confirmed only when it is below kCancelled and carries kClose: 0x08 confirms, 0x00
// leaves confirmed unchanged.
ErrCode confirm(GridPad& pad, int action) {
    if (ErrCode e = store_current(pad)) return e;
    lines_publish(pad.list);
    if (pad.hook == nullptr) {
        pad.confirmed = true;
        return kClose;
    }
    const ErrCode r = pad.hook(pad.state, action);
    if (r < core::err::kCancelled && (r & kClose) != 0) pad.confirmed = true;
    return r;
}

void focus_field(const GridPad& pad, int field) {
    if (field >= 1 && field <= field_count(pad)) platform::window_layer().focus_control(pad.window, field_control(field));
}

int focused_field(const GridPad& pad) {
    const platform::ControlId c = platform::window_layer().focused_control(pad.window);
    // Field numbers are control ids counted from field_control(0); a control outside 1 to count
    // gives 0.
    const int field = c - field_control(0);
    return field >= 1 && field <= field_count(pad) ? field : 0;
}

// Enter and Tab: the next field, past the last the first of the next line.
ErrCode next_field(GridPad& pad, int delta) {
    const int field = focused_field(pad);
    const int count = field_count(pad);
    const int to = field + delta;
    if (to >= 1 && to <= count) {
        focus_field(pad, to);
        return core::err::kOk;
    }
    if (to < 1 && pad.list.current <= 1) return core::err::kOk;
    if (ErrCode e = move_line(pad, to < 1 ? -1 : 1)) return e;
    // After a line change, focus lands on the last field when going back and on the first when
    // going forward.
    focus_field(pad, to < 1 ? count : 1);
    return core::err::kOk;
}

}  // namespace

GridPad* grid_pad_of_state(int state) {
    const ScreenState* s = screen_state_at(state);
    if (s == nullptr) return nullptr;
    GridPad* pad = pad_of_runtime(s->runtime);
    // The state check rejects a slot whose pad now serves another state.
    return pad != nullptr && pad->state == state ? pad : nullptr;
}

ErrCode grid_pad_create(const GridPadSetup& setup, GridPad* pad) {
    *pad = GridPad{};
    pad->hook = setup.hook;
    // At least one row. If the rows exceed the capacity, the error comes from lines_full on an
    // empty throwaway list, before any runtime or window exists.
    const int rows = std::max(setup.rows, 1);
    const int capacity = setup.capacity > 0 ? setup.capacity : kDefaultLineCapacity;
    if (rows > capacity) {
        LineList full = lines_make({}, capacity, DocMode::Document);
        return lines_full(full);
    }
    WindowRuntime runtime;
    runtime.action = &grid_pad_action;
    runtime.grid = &grid_pad_grid;
    pad->runtime = runtime_add(runtime);
    if (pad->runtime == kNoRuntime)
        return core::env_set_error_text(err::kWindowsControl, core::strval_of("Windows Control Error"), false);
    WindowOpen open;
    open.kind = platform::WindowKind::Grid;
    open.title = std::string(setup.title);
    open.modal = true;
    open.runtime = pad->runtime;
    if (ErrCode e = win_open(open, &pad->window)) {
        runtime_remove(pad->runtime);
        *pad = GridPad{};
        return e;
    }
    // Once a form state exists, only form_free is called; without one, the window and the runtime
    // are released here.
    if (ErrCode e = accept_win_select(setup.fields, accept_flag::kOneLine, &pad->state)) {
        if (pad->state != kNoState) form_free(pad->state);
        else {
            win_destroy(pad->window);
            runtime_remove(pad->runtime);
        }
        *pad = GridPad{};
        return e;
    }
    ScreenState& s = *screen_state_at(pad->state);
    const ScreenDef& d = *screen_def_at(s.def);
    // The items' labels are the columns' titles, not labels of the window.
    std::vector<GridColumn> columns;
    std::vector<LineColumn> line_columns;
    int cols = 0;
    for (int i = 1; i <= d.field_count; ++i) {
        const ScreenField& f = d.fields[static_cast<std::size_t>(i - 1)];
        std::string title;
        if (static_cast<std::size_t>(i) <= d.items.size()) {
            title = d.items[static_cast<std::size_t>(i - 1)].label;
            // Labels become column titles, so each label control (i, 1) is destroyed. Trailing
            // colons and blanks go, "Desde: " becomes "Desde", and an empty title falls back to
            // field_fd_name.
            if (!title.empty()) platform::window_layer().destroy_control(pad->window, label_control(i, 1));
        }
        while (!title.empty() && (title.back() == ':' || title.back() == ' ')) title.pop_back();
        if (title.empty()) title = std::string(field_fd_name(d, i));
        columns.push_back({title, std::max(f.disp_width, 1), f.type});
        // A cell is as wide as the largest of buf_width, width and 1, so it holds the stored value
        // even where the grid column shows fewer characters.
        line_columns.push_back({std::string(field_fd_name(d, i)), std::max({f.buf_width, f.width, 1})});
        cols += std::max(f.disp_width, 1);
    }
    // Display widths 10 and 6 sum to 16, plus 2 gives 18, raised to the minimum of 20 columns. The
    // rows cover the grid's start row, its visible rows and one more.
    geom_set_override(std::max(cols + 2, 20), kGridRow + kGridPadVisibleRows + 1);
    geom_fit_window(pad->window);
    ErrCode e = screen_set_win(0);
    if (e == core::err::kOk) e = grid_create(pad->window, kGridPadGrid, kGridRow, 1, kGridPadVisibleRows, columns);
    if (e != core::err::kOk) {
        form_free(pad->state);
        *pad = GridPad{};
        return e;
    }
    pad->list = lines_make(std::move(line_columns), capacity, DocMode::Document);
    // Rows were checked against capacity above. changed is reset so the initial blank rows do not
    // count as edits.
    for (int i = 0; i < rows; ++i) lines_append(pad->list, lines_blank_row(pad->list));
    pad->list.current = 1;
    pad->list.changed = false;
    // The pad's address is stored for the callbacks, so the pad must stay in place until
    // grid_pad_free.
    screens_context().grid_pads[static_cast<std::size_t>(pad->runtime)] = pad;
    redraw(*pad);
    return load_current(*pad);
}

ErrCode grid_pad_serve(GridPad& pad) {
    if (screen_state_at(pad.state) == nullptr) return core::err::kInternal;
    platform::WindowLayer& layer = platform::window_layer();
    layer.show_window(pad.window);
    layer.activate_window(pad.window);
    focus_field(pad, 1);
    win_run(pad.window);
    // kOk only if confirm marked the pad; Escape or a system close clears the mark.
    return pad.confirmed ? core::err::kOk : core::err::kCancelled;
}

void grid_pad_free(GridPad& pad) {
    // The slot is cleared only if it still points at this pad.
    if (pad.runtime >= 0 && pad.runtime < kMaxWindows &&
        screens_context().grid_pads[static_cast<std::size_t>(pad.runtime)] == &pad)
        screens_context().grid_pads[static_cast<std::size_t>(pad.runtime)] = nullptr;
    if (pad.state != kNoState) form_free(pad.state);
    pad.state = kNoState;
    pad.runtime = kNoRuntime;
    pad.window = platform::kNoWindow;
}

ErrCode grid_pad_code(GridPad& pad, int code, int row) {
    switch (code) {
        case grid_code::kShow: {
            // row is 0-based while current is 1-based; a row outside the list is ignored.
            if (row < 0 || row >= pad.list.count) return core::err::kOk;
            if (ErrCode e = store_current(pad)) return e;
            pad.list.current = row + 1;
            if (ErrCode e = load_current(pad)) return e;
            focus_field(pad, 1);
            return core::err::kOk;
        }
        case grid_code::kInsert: return insert_line(pad);
        case grid_code::kDelete: return delete_line(pad);
        default: return core::err::kOk;   // no find in a pad
    }
}

ErrCode grid_pad_action(int runtime, int action) {
    GridPad* pad = pad_of_runtime(runtime);
    if (pad == nullptr) return core::err::kOk;
    switch (platform::action_of(action)) {
        case act::kFormFocus:
            if (focused_field(*pad) == 0) focus_field(*pad, 1);
            return core::err::kOk;
        case act::kEscape:
        case act::kSystemClose:
            pad->confirmed = false;
            return kClose;
        case act::kFieldEntered:
            screen_field_entered(*screen_state_at(pad->state));
            return core::err::kOk;
        case act::kNextField: return next_field(*pad, 1);
        case act::kPreviousField: return next_field(*pad, -1);
        case act::kLineDown: return move_line(*pad, 1);
        case act::kLineUp: return move_line(*pad, -1);
        case act::kFinish: return confirm(*pad, platform::action_code(act::kMaintenance, platform::maint::kConfirm));
        case act::kMaintenance:
            switch (platform::action_parameter(action)) {
                case platform::maint::kPrv: return move_line(*pad, -1);
                case platform::maint::kNxt: return move_line(*pad, 1);
                case platform::maint::kIns: return insert_line(*pad);
                case platform::maint::kDel: return delete_line(*pad);
                case platform::maint::kConfirm: return confirm(*pad, action);
                default: return core::err::kOk;
            }
        default: return core::err::kOk;
    }
}

ErrCode grid_pad_grid(int runtime, int, platform::GridEvent event, int row) {
    GridPad* pad = pad_of_runtime(runtime);
    if (pad == nullptr) return core::err::kOk;
    // Any event other than a right click selects the row.
    if (event != platform::GridEvent::RightClick) return grid_pad_code(*pad, grid_code::kShow, row);
    const std::string names(shell::msg(kMenuMessage).view());
    std::vector<platform::MenuItem> items;
    for (int k = 1; k <= list_entries(names); ++k) items.push_back({k, std::string(list_entry(names, k))});
    // A negative row places the menu at grid row 0.
    const platform::PixelRect at = grid_row_rect(pad->window, kGridPadGrid, std::max(row, 0));
    const int chosen = platform::window_layer().popup_menu(pad->window, items, at);
    if (chosen < 1 || chosen > list_entries(kMenuCodes)) return core::err::kOk;
    // Choosing the second entry gives code 107.
    const int code = 100 + std::atoi(std::string(list_entry(kMenuCodes, chosen)).c_str());
    return grid_pad_code(*pad, code, row);
}

}  // namespace vtl::screens
