/*
 * Keeps a document window's lines grid, its list of rows and its line fields in step, and turns
 * list-view events into grid codes. Moving between rows goes through doc_line_write_back (fields
 * into the current row, the grid row redrawn, totals, and in navigation mode an immediate write to
 * the lines file) and then doc_line_load (the row into the fields, the controls over its row,
 * selection and position text). Every function takes a screen state index and fetches the DocView
 * again after calls that store fields or run actions, rather than keeping the earlier view.
 */
#include "screens/doc_grid.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/arena.h"
#include "expr/formatting/format_value.h"
#include "expr/stores/sysvars.h"
#include "platform/key_actions.h"
#include "screens/controls.h"
#include "screens/doc_actions.h"
#include "screens/dispatch.h"
#include "screens/doc_window.h"
#include "screens/doc_zones.h"
#include "screens/field_store.h"
#include "screens/lines_grid.h"
#include "screens/param_list.h"
#include "screens/window_stack.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_report.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;
namespace act = platform::action;
namespace maint = platform::maint;

// The grid codes listed in the header. Popup entries reach them as 100 plus an entry of
// kPopupCodes.
constexpr int kShowRow = 101;
constexpr int kPrint = 105;
constexpr int kDelete = 106;
constexpr int kInsert = 107;
constexpr int kDeleteDocument = 108;
constexpr int kFind = 109;
constexpr int kNextOfSelected = 112;
constexpr int kEnterLines = 113;
constexpr int kEscape = 114;
constexpr int kStep = 115;
// The fewest rows the grid is given, however close the next field sits.
constexpr int kMinVisible = 3;
// Popup entry i maps to 100 plus entry i here: 1 gives 101, 2 gives 107, 3 gives 106 and 4 gives
// 109.
constexpr std::string_view kPopupCodes = "1,7,6,9";
constexpr std::uint16_t kLoadFlags = store_flag::kControl | store_flag::kBuffer | store_flag::kForce;

// Type 'N' and the digit types '1' to '9' count as numbers; their texts are stored and shown
// without leading blanks.
bool numeric(char type) { return type == 'N' || (type >= '1' && type <= '9'); }

using Doc = DocView;

Doc doc_of(int state) { return doc_view(state); }

// Field numbers are 1-based; the definition's vector is 0-based.
const ScreenField& field_at(const ScreenDef& def, int f) { return def.fields[static_cast<std::size_t>(f) - 1]; }

// The line fields' texts as a row of the list.
std::string row_from_fields(const Doc& w) {
    std::string row = lines_blank_row(w.d->lines);
    for (std::size_t k = 0; k < w.d->line_fields.size(); ++k) {
        const int f = w.d->line_fields[k];
        std::string text = field_text(*w.s, f);
        // "   12.5" is stored as "12.5". An all-blank text gives npos, which min clamps to the
        // size, so the text becomes empty.
        if (numeric(field_at(*w.def, f).type)) text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
        lines_set_cell(w.d->lines, row, static_cast<int>(k) + 1, text);
    }
    return row;
}

// A row's cells as the grid shows them: numbers in their display form (the
// locale's separators, the type's decimals), as the line's controls show
// them; other texts as stored.
std::vector<std::string> cells_of(const Doc& w, std::string_view row) {
    const LineList& list = w.d->lines;
    std::vector<std::string> out;
    for (int k = 1; k <= static_cast<int>(list.columns.size()); ++k) {
        std::string text = lines_cell(list, row, k);
        const ScreenField& field = field_at(*w.def, w.d->line_fields[static_cast<std::size_t>(k) - 1]);
        // A blank numeric cell stays blank rather than being formatted.
        if (numeric(field.type) && text.find_first_not_of(' ') != std::string::npos) {
            const core::ScratchScope scope;
            const core::StrVal shown = expr::fmt_display(field.type, core::strval_of(text), field.disp_width);
            // When the display form fails, the stored text is shown. The formatted text is copied
            // into a std::string before the scratch scope ends.
            if (core::strval_error_of(shown) == core::err::kOk) {
                text = std::string(shown.view());
                text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
            }
        }
        out.push_back(std::move(text));
    }
    return out;
}

std::vector<platform::ControlId> line_controls(const Doc& w) {
    std::vector<platform::ControlId> out;
    for (const int f : w.d->line_fields) out.push_back(field_control(f));
    return out;
}

void show_position(const Doc& w) {
    platform::WindowLayer& layer = platform::window_layer();
    if (!layer.control_exists(w.s->window, control_id::kGridPosition)) return;
    const std::string text = w.d->lines.current > 0 ? " " + std::to_string(w.d->lines.current) + " / " +
                                                          std::to_string(w.d->lines.count)
                                                    : std::string();
    // The control is set only when its text would change.
    if (layer.text(w.s->window, control_id::kGridPosition) != text)
        layer.set_text(w.s->window, control_id::kGridPosition, text);
}

// Focuses the first editable line field that has a control, or the last such field when `last` is
// set. Nothing is focused when there is none.
void focus_line_field(const Doc& w, bool last) {
    platform::WindowLayer& layer = platform::window_layer();
    int chosen = 0;
    for (const int f : w.d->line_fields)
        if ((field_at(*w.def, f).flags & field_flag::kEditable) != 0 && layer.control_exists(w.s->window, field_control(f))) {
            chosen = f;
            if (!last) break;
        }
    if (chosen != 0) doc_focus_field(*w.s, chosen);
}

// The key the lines of the document on screen belong to.
std::string lines_key(const DocWindow& d) {
    // The window's own header key when it has one; otherwise the key derived from the setup.
    return d.header_key.empty() ? doc_header_key(d.setup) : d.header_key;
}

}  // namespace

core::ErrCode doc_grid_create(int state) {
    const Doc w = doc_of(state);
    if (!w.ok() || w.d->line_fields.empty()) return cerr::kOk;
    const ScreenField& first = field_at(*w.def, w.d->line_fields.front());
    int below = 0;
    // The grid reaches down to the nearest visible field below the first line field, taken from
    // those after the line fields. Without one it runs to the screen's rows, or else four rows
    // past the first line field.
    for (int f = w.d->line_fields.back() + 1; f <= w.def->field_count; ++f) {
        const ScreenField& sf = field_at(*w.def, f);
        if (sf.edit_pos != kHiddenPos && sf.row > first.row && (below == 0 || sf.row < below)) below = sf.row;
    }
    if (below == 0) below = w.def->rows > 0 ? w.def->rows : first.row + kMinVisible + 1;
    // With the first line field on row 5 and the next visible field on row 12, 7 rows show. With
    // no such field and no screen rows, below is 9 and 4 rows show. A gap under 3 still gets 3
    // rows.
    const int visible = std::max(kMinVisible, below - first.row);
    std::vector<GridColumn> columns;
    for (const int f : w.d->line_fields)
        columns.push_back({std::string(field_fd_name(*w.def, f)), field_at(*w.def, f).disp_width, field_at(*w.def, f).type});
    // The grid's top sits one row above the first line field, and never above row 1.
    if (const core::ErrCode e = grid_create(w.s->window, kDocGrid, std::max(first.row - 1, 1), first.col, visible, columns))
        return e;
    platform::WindowLayer& layer = platform::window_layer();
    for (const int f : w.d->line_fields) {
        const ScreenField& field = field_at(*w.def, f);
        // Hidden fields and fields with no buffer width get no input control.
        if (field.edit_pos == kHiddenPos || field.buf_width == 0) continue;
        if (const core::ErrCode e = control_field(w.s->window, f, field, field_text(*w.s, f))) return e;
        if ((field.flags & field_flag::kEditable) == 0) layer.enable_control(w.s->window, field_control(f), false);
    }
    // Before any line is loaded, the controls lie over the grid's first row.
    grid_place_line(w.s->window, kDocGrid, 0, line_controls(w));
    return cerr::kOk;
}

void doc_grid_fill(int state) {
    const Doc w = doc_of(state);
    // Without a grid control, for instance when the window has no line fields, there is nothing to
    // draw.
    if (!w.ok() || !platform::window_layer().control_exists(w.s->window, grid_control(kDocGrid))) return;
    std::vector<std::vector<std::string>> rows;
    for (int line = 1; line <= w.d->lines.count; ++line) rows.push_back(cells_of(w, w.d->lines.row(line)));
    grid_set_rows(w.s->window, kDocGrid, rows);
    show_position(w);
}

core::ErrCode doc_totals_show(int state) {
    Doc w = doc_of(state);
    if (!w.ok()) return cerr::kOk;
    if (const core::ErrCode e = doc_totals(w.d->setup, w.d->lines)) return e;
    // Fetched again, because doc_totals may have changed the window's state.
    w = doc_of(state);
    const int hi = std::max(w.def->first_nav, w.def->last_nav);
    // Only computed fields after the higher of first_nav and last_nav are recomputed. When both
    // are 0 the loop does not run.
    for (int f = hi + 1; hi > 0 && f <= w.def->field_count; ++f)
        if ((field_at(*w.def, f).flags & field_flag::kComputed) != 0)
            if (const core::ErrCode e = field_recompute(state, f, recompute_flag::kAssign)) return e;
    return cerr::kOk;
}

core::ErrCode doc_line_write_back(int state) {
    const Doc w = doc_of(state);
    if (!w.ok()) return cerr::kOk;
    LineList& list = w.d->lines;
    // With no current line there is nothing to write back.
    if (list.current < 1 || list.current > list.count) return cerr::kOk;
    const std::string row = row_from_fields(w);
    if (const core::ErrCode e = lines_store(list, list.current, row)) return e;
    const std::vector<std::string> cells = cells_of(w, list.row(list.current));
    grid_set_row(w.s->window, kDocGrid, list.current - 1, cells);
    if (const core::ErrCode e = doc_totals_show(state)) return e;
    // Other modes keep the line only in the list. In navigation mode a blank row is not written to
    // the file.
    if (list.kind != DocMode::Navigation || lines_row_blank(list.row(list.current))) return cerr::kOk;
    // Navigation mode: the line goes to the lines file at once; a refused
    // one is blanked and stays current.
    const core::ErrCode written = doc_nav_write_line(w.d->setup, list, list.current, lines_key(*w.d));
    // kBadData is the refusal: the grid row is redrawn from the list, which now holds the blanked
    // line, and the fields are reloaded from it.
    if (written == cerr::kBadData) {
        grid_set_row(w.s->window, kDocGrid, list.current - 1, cells_of(w, list.row(list.current)));
        if (const core::ErrCode e = doc_line_load(state)) return e;
    }
    // Results below kCancelled, the refusal included, end as kOk for the caller.
    return written >= cerr::kCancelled ? written : cerr::kOk;
}

core::ErrCode doc_line_load(int state) {
    Doc w = doc_of(state);
    if (!w.ok()) return cerr::kOk;
    const LineList& list = w.d->lines;
    const bool on_line = list.current >= 1 && list.current <= list.count;
    // With no current line a blank row is loaded, so every line field is cleared.
    const std::string row = on_line ? std::string(list.row(list.current)) : lines_blank_row(list);
    for (std::size_t k = 0; k < w.d->line_fields.size(); ++k) {
        const int f = w.d->line_fields[k];
        if (const core::ErrCode e = field_store(state, f, lines_cell(list, row, static_cast<int>(k) + 1), kLoadFlags))
            return e;
        // Fetched after each store, because storing a field can change the window's state.
        w = doc_of(state);
        if (!w.ok()) return cerr::kOk;
    }
    if (on_line) {
        // The row as the fields hold it, so that a line only looked at is
        // no change.
        const std::string shown = row_from_fields(w);
        LineList& l = w.d->lines;
        l.rows.replace(static_cast<std::size_t>(l.current - 1) * static_cast<std::size_t>(l.row_size), shown.size(), shown);
    }
    // Selected first, so that a grid scrolled to the row places the
    // controls where the row shows.
    const int row_index = on_line ? list.current - 1 : std::max(list.count, 0);
    if (on_line) grid_select(w.s->window, kDocGrid, row_index);
    grid_place_line(w.s->window, kDocGrid, row_index, line_controls(w));
    lines_publish(w.d->lines);
    show_position(w);
    return cerr::kOk;
}

core::ErrCode doc_go_to_line(int state, int line) {
    Doc w = doc_of(state);
    if (!w.ok()) return cerr::kOk;
    // Lines outside 1 to count are ignored. The current line only gets the focus again.
    if (line < 1 || line > w.d->lines.count) return cerr::kOk;
    if (line != w.d->lines.current) {
        if (const core::ErrCode e = doc_line_write_back(state)) return e;
        w = doc_of(state);
        // The current line changes between the write-back and the load, so the load reads the new
        // row.
        w.d->lines.current = line;
        if (const core::ErrCode e = doc_line_load(state)) return e;
        w = doc_of(state);
    }
    focus_line_field(w, false);
    return cerr::kOk;
}

core::ErrCode doc_start_line(int state) {
    if (const core::ErrCode e = doc_line_write_back(state)) return e;
    Doc w = doc_of(state);
    if (!w.ok()) return cerr::kOk;
    LineList& list = w.d->lines;
    // Navigation mode reads the document's next record into a new row, or starts an empty one.
    // Other modes append a blank row.
    if (list.kind == DocMode::Navigation) {
        // The document's next line record, or a new empty line.
        if (const core::ErrCode e = doc_nav_next_row(w.d->setup, list, lines_key(*w.d))) return e;
    } else {
        if (list.count >= list.capacity) return lines_full(list);
        // The current line is set one past the last before lines_insert.
        list.current = list.count + 1;
        if (const core::ErrCode e = lines_insert(list)) return e;
    }
    // The whole grid is redrawn, because the number of rows may have changed.
    doc_grid_fill(state);
    if (const core::ErrCode e = doc_line_load(state)) return e;
    focus_line_field(doc_of(state), false);
    return cerr::kOk;
}

core::ErrCode doc_grid_code(int state, int code, int row) {
    Doc w = doc_of(state);
    if (!w.ok()) return cerr::kOk;
    // Maintenance codes go through the window's own action dispatch, as if the toolbar button had
    // been used.
    const auto maintenance = [state](int a) { return doc_action(state, platform::action_code(act::kMaintenance, a)); };
    switch (code) {
        case kShowRow: {
            if (row < 1 || row > w.d->lines.count) return cerr::kOk;
            if (const core::ErrCode e = doc_go_to_line(state, row)) return e;
            w = doc_of(state);
            doc_follow_zone(*w.s);
            return cerr::kOk;
        }
        case kPrint: return maintenance(maint::kPrn);
        case kDelete: return maintenance(maint::kDel);
        case kInsert: return maintenance(maint::kIns);
        case kDeleteDocument: return maintenance(maint::kDde);
        case kFind: return maintenance(maint::kFnd);
        case kNextOfSelected:
            // `row` is 1-based. On or past the last row a new line is started instead of moving
            // on.
            if (row >= w.d->lines.count) return doc_start_line(state);
            return doc_grid_code(state, kShowRow, row + 1);
        case kEnterLines:
            // Already in the lines zone this does nothing; otherwise the selected row is shown and
            // the zone followed.
            if (doc_zone_part(w.s->mode) == doc_zone::kLines) return cerr::kOk;
            return doc_grid_code(state, kShowRow, row);
        case kEscape: return doc_action(state, act::kEscape);
        case kStep: {
            // Up steps back and any other key steps forward. A target of 0 reaches kShowRow, which
            // ignores it; a target past the last row starts a new line.
            const int step = last_key() == platform::key_index::kUp ? -1 : 1;
            const int target = w.d->lines.current + step;
            if (target > w.d->lines.count) return doc_start_line(state);
            return doc_grid_code(state, kShowRow, target);
        }
        default: return cerr::kOk;
    }
}

core::ErrCode doc_grid_event(int runtime, int, platform::GridEvent event, int row) {
    // The list view reports a runtime; the rest of this code works on the screen state behind it.
    const int state = screen_state_of_runtime(runtime);
    if (doc_window_of(state) == nullptr) return cerr::kOk;
    int code = kShowRow;
    switch (event) {
        case platform::GridEvent::Click:
        case platform::GridEvent::DoubleClick: code = kShowRow; break;
        case platform::GridEvent::Enter: code = kNextOfSelected; break;
        case platform::GridEvent::RightClick: {
            const std::string_view names = shell::msg("0026").view();
            std::vector<platform::MenuItem> items;
            // The popup's entries are the comma entries of message 0026, numbered from 1.
            for (int i = 1; i <= list_entries(names); ++i) items.push_back({i, std::string(list_entry(names, i))});
            const ScreenState* s = screen_state_at(state);
            const int chosen = platform::window_layer().popup_menu(
                s->window, items, grid_row_rect(s->window, kDocGrid, std::max(row, 0)));
            // A dismissed popup or an entry without a code in kPopupCodes does nothing.
            if (chosen < 1 || chosen > list_entries(kPopupCodes)) return cerr::kOk;
            code = 100 + std::stoi(std::string(list_entry(kPopupCodes, chosen)));
            break;
        }
    }
    // The list view's rows are 0-based and grid codes take them 1-based.
    const core::ErrCode e = doc_grid_code(state, code, row + 1);
    // The code may have closed the window, so it is refreshed only when its state and document
    // still exist.
    if (screen_state_at(state) != nullptr && doc_window_of(state) != nullptr) doc_refresh(state);
    // Only results from kCancelled up are shown to the user; the result is returned either way.
    if (e >= cerr::kCancelled) shell::error_show(e);
    return e;
}

}  // namespace vtl::screens
