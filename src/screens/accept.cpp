/*
 * Builds, serves and tears down a modal input form whose text holds parameters and field items.
 * accept opens a dialog with its own runtime, and accept_win_select parses the form into a
 * definition and state and places the labels. screen_set_win creates the field controls,
 * initial_values fills them, and form_serve runs the window, or under batch input feeds one input
 * line through the fields. Key actions go through accept_action to confirm, cancel or move, and
 * controls report edits through store_control and check_control. form_gather turns a confirmed
 * form into assignments, a quoted value list and a condition, and form_free releases everything in
 * a set order.
 */
#include "screens/accept.h"

#include <algorithm>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "data/field_access.h"
#include "data/open_set.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_store.h"
#include "expr/values/numbers.h"
#include "platform/key_actions.h"
#include "screens/batch.h"
#include "screens/context.h"
#include "screens/controls.h"
#include "screens/dispatch.h"
#include "screens/form_text.h"
#include "screens/field_focus.h"
#include "screens/field_store.h"
#include "screens/field_window.h"
#include "screens/geometry.h"
#include "screens/param_list.h"
#include "screens/window_stack.h"
#include "shell/messages/error_report.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;
namespace act = platform::action;

constexpr ErrCode kCloseResult = 24;       // the window closes
// The Ok button is 12 cells wide and starts 14 cells from the right edge: with 80 columns it
// starts at column 67.
constexpr int kOkCells = 12;
constexpr int kOkFromRight = 14;
// This is the narrowest form in columns and also the floor of the width cap in layout.
constexpr int kMinCols = 25;
constexpr std::int16_t kAuxStatNoToday = 64;
// This bit is set in _SCRSTAT when the focus wraps around a bounded range of fields.
constexpr std::int16_t kScrStatWrapped = 16;
// This bit is set in _SCRSTAT only while a Page Up or Page Down refresh runs.
constexpr std::int16_t kScrStatPaging = 64;
constexpr int kLastFormSlot = 6;           // environment (9, 6), (9, 7), (9, 1)
constexpr int kLastValuesSlot = 7;
constexpr int kLastConditionSlot = 1;
// An ON_CONFIRM$ result of SCRBACK=name stores the state's values text into the variable name.
constexpr std::string_view kScrBack = "SCRBACK=";
constexpr std::string_view kScanVariable = "_SCAN$";
constexpr std::size_t kScanMax = 20;        // characters of a scanned code
// The order matters: cut_operator answers a 1-based index into this array, and form_gather uses
// that index to write the operator back.
constexpr std::array<std::string_view, 6> kOperators = {">", "<", "==", ">=", "<=", "<>"};

// Holds pointers into the screen tables; def stays null when the state is gone. Callers look the
// pair up again after hooks, stores or evaluations instead of reusing it.
struct Form {
    ScreenState* s = nullptr;
    ScreenDef* def = nullptr;
};

Form form_of(int state) {
    Form f;
    f.s = screen_state_at(state);
    if (f.s != nullptr) f.def = screen_def_at(f.s->def);
    return f;
}

// The editable fields in their edit order.
std::vector<int> navigable(const ScreenDef& def) {
    std::vector<int> out;
    for (int i = 1; i <= def.field_count; ++i)
        if ((def.fields[static_cast<std::size_t>(i) - 1].flags & field_flag::kEditable) != 0) out.push_back(i);
    // stable_sort keeps fields with equal edit_pos in field-number order. The entries are 1-based
    // field numbers.
    std::stable_sort(out.begin(), out.end(), [&def](int a, int b) {
        return def.fields[static_cast<std::size_t>(a) - 1].edit_pos < def.fields[static_cast<std::size_t>(b) - 1].edit_pos;
    });
    return out;
}

// begin_field counts from 0, so a begin_field of 0 names field 1. That field is used if it is
// editable, else the first field in edit order, else 0.
int first_editable(const ScreenDef& def) {
    const int begin = def.begin_field + 1;
    if (begin <= def.field_count && (def.fields[static_cast<std::size_t>(begin) - 1].flags & field_flag::kEditable) != 0)
        return begin;
    const std::vector<int> nav = navigable(def);
    return nav.empty() ? 0 : nav.front();
}

// Runs ON_CONFIRM$, then the hook, or closes with kCloseResult when there is none. An answer below
// kCancelled marks the form confirmed and writes its values as a batch output line unless output
// is deferred.
core::ErrCode confirm(int state, int action) {
    Form f = form_of(state);
    if (f.def == nullptr) return cerr::kOk;
    // A confirm is recorded as Enter, whatever key or action led here.
    set_last_key(platform::key_index::kEnter);
    const std::string on_confirm = param_read(f.def->params, "ON_CONFIRM$");
    if (!on_confirm.empty()) {
        const core::ScratchScope scope;
        const core::StrVal text = expr::expr_eval_text(core::strval_of(on_confirm));
        // Only an error code stops the confirm; other answers of the text are ignored.
        if (const core::ErrCode e = core::strval_error_of(text); e >= cerr::kFirstError) return e;
        const std::string_view word = text.view();
        // The name after the prefix must not be empty, so SCRBACK= alone stores nothing.
        if (word.starts_with(kScrBack) && word.size() > kScrBack.size()) {
            const std::string name(word.substr(kScrBack.size()));
            f = form_of(state);
            if (const core::ErrCode e = expr::var_store(core::strval_of(name),
                                                        expr::Value::of_text(core::strval_of(f.s->values))))
                return e;
        }
    }
    f = form_of(state);
    core::ErrCode result = kCloseResult;
    if (f.s->hook_fn != nullptr) result = f.s->hook_fn(state, action);
    f = form_of(state);
    // If the state is gone after the hook, the hook's answer is returned as it is.
    if (f.s == nullptr) return result;
    if (result < cerr::kCancelled) {
        f.s->confirmed = true;
        if (!batch_output_deferred())
            if (const core::ErrCode e = batch_output_line(fields_value_list(*f.s))) return e;
    }
    return result;
}

// ON_CANCEL$ is only checked, and any nonzero code from it stops the cancel. A hook's nonzero
// answer replaces kCloseResult. A state that still exists at the end is left unconfirmed.
core::ErrCode cancel(int state, int action) {
    Form f = form_of(state);
    // With no definition the window simply closes.
    if (f.def == nullptr) return kCloseResult;
    const std::string on_cancel = param_read(f.def->params, "ON_CANCEL$");
    if (!on_cancel.empty()) {
        const core::ScratchScope scope;
        if (const core::ErrCode e = expr::expr_check(core::strval_of(on_cancel))) return e;
    }
    core::ErrCode result = kCloseResult;
    f = form_of(state);
    if (f.s->hook_fn != nullptr) {
        const core::ErrCode r = f.s->hook_fn(state, action);
        if (r != cerr::kOk) result = r;
    }
    if (ScreenState* s = screen_state_at(state)) s->confirmed = false;
    return result;
}

// A positive step moves the focus one field forward in edit order and any other step moves it one
// back. Moving forward checks the field left first, and going past the last field confirms the
// form.
core::ErrCode move(int state, int step) {
    Form f = form_of(state);
    if (f.def == nullptr) return cerr::kOk;
    std::vector<int> nav = navigable(*f.def);
    // With no editable field, a forward move confirms at once and a backward move does nothing.
    if (nav.empty()) return step > 0 ? confirm(state, platform::action_code(act::kMaintenance, platform::maint::kConfirm)) : 0;
    const int cur = form_current_field(*f.s);
    const int lo = std::min(f.def->first_nav, f.def->last_nav);
    const int hi = std::max(f.def->first_nav, f.def->last_nav);
    // The bounded range applies only while the current field lies inside it, and first_nav and
    // last_nav may come in either order.
    const bool bounded = lo > 0 && cur >= lo && cur <= hi;
    if (bounded) std::erase_if(nav, [lo, hi](int n) { return n < lo || n > hi; });
    auto at = std::find(nav.begin(), nav.end(), cur);
    // A current field missing from the list gives -1, so a forward move goes to the first entry. A
    // backward move then happens only when the range is bounded.
    const std::ptrdiff_t index = at == nav.end() ? -1 : at - nav.begin();
    if (step > 0) {
        // cur is 0 when no field has focus, and then nothing is checked.
        if (cur != 0)
            if (const core::ErrCode e = field_check(state, cur)) return e;
        if (index + 1 < static_cast<std::ptrdiff_t>(nav.size())) {
            form_focus_field(*f.s, nav[static_cast<std::size_t>(index + 1)]);
            return cerr::kOk;
        }
        // Wrapping: with a range of fields 3 to 5 and focus on 5, a forward move goes to 3 and
        // sets the wrapped bit instead of confirming.
        if (bounded) {
            expr::sysvar_flag(static_cast<int>(expr::SysVar::ScrStat), kScrStatWrapped, true);
            form_focus_field(*f.s, nav.front());
            return cerr::kOk;
        }
        return confirm(state, platform::action_code(act::kMaintenance, platform::maint::kConfirm));
    }
    if (index > 0) {
        form_focus_field(*f.s, nav[static_cast<std::size_t>(index - 1)]);
    } else if (bounded) {
        expr::sysvar_flag(static_cast<int>(expr::SysVar::ScrStat), kScrStatWrapped, true);
        form_focus_field(*f.s, nav.back());
    }
    return cerr::kOk;
}

// Read-back of an input control into its field.
core::ErrCode store_control(int runtime, int control, std::string_view text) {
    const int state = screen_state_of_runtime(runtime);
    const Form f = form_of(state);
    const int field = field_of_control(control);
    if (f.def == nullptr || field < 1 || field > f.def->field_count) return cerr::kOk;
    if ((f.def->fields[static_cast<std::size_t>(field) - 1].flags & field_flag::kEditable) == 0) return cerr::kOk;
    std::string typed(text);
    // An L field whose control no longer exists in the window stores an empty text.
    if (f.def->fields[static_cast<std::size_t>(field) - 1].type == 'L' &&
        !platform::window_layer().control_exists(f.s->window, control))
        typed.clear();
    return field_store(state, field, typed, store_flag::kTyped);
}

// The field left is checked when the focus moves forward from it.
core::ErrCode check_control(int runtime, int control) {
    const int state = screen_state_of_runtime(runtime);
    const Form f = form_of(state);
    const int left = field_of_control(control);
    if (f.def == nullptr || left < 1 || left > f.def->field_count) return cerr::kOk;
    // The entered field is the one now focused; focus outside the fields skips the check.
    const int entered = field_of_control(platform::window_layer().focused_control(f.s->window));
    if (entered < 1 || entered > f.def->field_count) return cerr::kOk;
    const ScreenField& a = f.def->fields[static_cast<std::size_t>(left) - 1];
    const ScreenField& b = f.def->fields[static_cast<std::size_t>(entered) - 1];
    // Only a move to a later edit position checks; moving back, or to an equal position, does not.
    if (b.edit_pos <= a.edit_pos) return cerr::kOk;
    return field_check(state, left);
}

// Only spaces are trimmed, not tabs.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Cuts the longest operator that ends the text and answers its 1-based index in kOperators, or 0.
// For "QTY<>" both ">" and "<>" match; the longer wins, leaving "QTY" and answering 6. The text
// must be longer than the operator, so "<>" alone is left as it is.
int cut_operator(std::string* text) {
    int best = 0;
    std::size_t best_len = 0;
    for (std::size_t i = 0; i < kOperators.size(); ++i) {
        const std::string_view op = kOperators[i];
        if (text->size() > op.size() && std::string_view(*text).ends_with(op) && op.size() > best_len) {
            best = static_cast<int>(i) + 1;
            best_len = op.size();
        }
    }
    if (best != 0) text->resize(text->size() - best_len);
    return best;
}

// A name with none of these characters that the variable store knows. A blank, brace, quote,
// operator or parenthesis marks an expression or file field instead.
bool plain_variable(std::string_view name) {
    if (name.empty() || name.find_first_of("{}'\"=<>!+-*/ ()") != std::string_view::npos) return false;
    const core::ScratchScope scope;
    return expr::var_kind(core::strval_of(name)) != expr::VarKind::None;
}

// A destination with a brace is a file field and takes the text as it is, and so does a text
// variable. Anything else is read as a number, with an empty or all-blank value giving 0.
core::ErrCode assign(std::string_view dest, std::string_view value) {
    const core::ScratchScope scope;
    const core::StrVal name = core::strval_of(dest);
    if (dest.find('{') != std::string_view::npos) {
        data::FieldRef ref;
        if (const core::ErrCode e = data::field_ref(name, ref)) return e;
        return data::field_set(ref.file, ref.field, core::strval_of(value));
    }
    if (expr::var_kind(name) == expr::VarKind::Text)
        return expr::var_store(name, expr::Value::of_text(core::strval_of(value)));
    std::int64_t n = 0;
    const std::string_view number = trim(value);
    if (!number.empty())
        if (const core::ErrCode e = expr::num_from_text(core::strval_of(number), &n)) return e;
    return expr::var_store(name, expr::Value::number(n));
}

// The window's size from its fields, SCREENSIZE$ over it.
void layout(ScreenDef& def, const std::string& params) {
    const CellGeometry base = geom_current();
    int cols = kMinCols;
    int rows = 1;
    for (int i = 1; i <= def.field_count; ++i) {
        const ScreenField& f = def.fields[static_cast<std::size_t>(i) - 1];
        // A field needs its column plus the wider of its display and buffer widths. At column 10
        // with widths 8 and 12 that is 22 columns, so kMinCols (25) still wins.
        cols = std::max(cols, f.col + std::max(f.disp_width, f.buf_width));
        rows = std::max(rows, f.row);
    }
    for (const FormItem& item : def.items) rows = std::max(rows, item.label_row);
    // The width is capped at the geometry's columns minus its left margin, but never below
    // kMinCols.
    cols = std::min(cols, std::max(kMinCols, base.cols - base.left_margin));
    const std::string size = param_read(params, "SCREENSIZE$");
    if (!size.empty()) {
        // Reads entry n of SCREENSIZE$, or keep when that entry is blank. The margin entries 3 to
        // 6 pass -1 when blank.
        const auto number = [&size](int n, int keep) {
            const std::string_view e = trim(list_entry(size, n));
            return e.empty() ? keep : std::atoi(std::string(e).c_str());
        };
        cols = std::max(1, number(1, cols));
        rows = std::max(1, number(2, rows));
        geom_set_margins(number(3, -1), number(4, -1), number(5, -1), number(6, -1));
    }
    def.cols = cols;
    def.rows = rows;
    // Display widths are clipped to the columns left from the field's column, with at least 1: a
    // field at column 20 of 25 shows at most 6 cells.
    for (ScreenField& f : def.fields) f.disp_width = std::max(1, std::min(f.disp_width, cols - f.col + 1));
}

// Creates a right-aligned, one-row label control; a failed creation sets the Windows control error
// text.
core::ErrCode label(platform::WindowId window, int row, int col, int width, std::string_view text) {
    platform::ControlDef c;
    c.kind = platform::ControlKind::Label;
    c.id = label_control(row, col);
    c.rect = geom_cell_rect(row, col, width);
    c.cells = {row, col, width, 1};
    c.text = text;
    c.align = platform::Align::Right;
    if (platform::window_layer().create_control(window, c)) return cerr::kOk;
    return core::env_set_error_text(err::kWindowsControl, core::strval_of("Windows Control Error"), false);
}

core::ErrCode ok_button(const ScreenState& s) {
    platform::WindowLayer& layer = platform::window_layer();
    // The button is created once, and a window that already has it is left as it is.
    if (layer.control_exists(s.window, control_id::kOk)) return cerr::kOk;
    const CellGeometry g = geom_current();
    // The button sits at least one row below the geometry's rows.
    const int row = g.rows + std::max(g.extra_rows, 1);
    const int col = std::max(1, g.cols - kOkFromRight + 1);
    platform::ControlDef c;
    c.kind = platform::ControlKind::Button;
    c.id = control_id::kOk;
    c.rect = geom_cell_rect(row, col, kOkCells);
    c.cells = {row, col, kOkCells, 1};
    c.text = "Ok";
    if (layer.create_control(s.window, c)) return cerr::kOk;
    return core::env_set_error_text(err::kWindowsControl, core::strval_of("Windows Control Error"), false);
}

// Initial values: the item's fourth part, else the remembered value.
core::ErrCode initial_values(int state) {
    Form f = form_of(state);
    const bool had = expr::sysvar_test(static_cast<int>(expr::SysVar::AuxStat), kAuxStatNoToday);
    // The _AUXSTAT bit is set while the initial values are evaluated and put back to its earlier
    // setting afterwards, also after a failure.
    expr::sysvar_flag(static_cast<int>(expr::SysVar::AuxStat), kAuxStatNoToday, true);
    // Copied once before the loop. The first part of entry i is the remembered value of field i,
    // used only when the item gives no value.
    const std::string remembered(core::env_get(core::env::kEnvVar, kLastValuesSlot).view());
    core::ErrCode result = cerr::kOk;
    for (int i = 1; f.def != nullptr && i <= f.def->field_count && result == cerr::kOk; ++i) {
        const FormItem* item = static_cast<std::size_t>(i) <= f.def->items.size()
                                   ? &f.def->items[static_cast<std::size_t>(i) - 1]
                                   : nullptr;
        std::string text;
        // The item's fourth part is an expression, and its text or its error decides the value.
        if (item != nullptr && item->part_count >= 4 && !item->parts[3].empty()) {
            const core::ScratchScope scope;
            const core::StrVal value = expr::expr_eval_text(core::strval_of(item->parts[3]));
            result = core::strval_error_of(value);
            text.assign(value.view());
        }
        if (result == cerr::kOk && text.empty()) text = batch_field(list_entry(remembered, i), 1);
        // An empty value stores nothing, so the field keeps what it had.
        if (result == cerr::kOk && !text.empty()) result = field_store(state, i, text, store_flag::kTyped);
        f = form_of(state);
    }
    expr::sysvar_flag(static_cast<int>(expr::SysVar::AuxStat), kAuxStatNoToday, had);
    return result;
}

}  // namespace

// Records the focused field as current and in _CUREDFLD; with no field focused nothing changes.
void screen_field_entered(ScreenState& s) {
    const int field = field_of_control(platform::window_layer().focused_control(s.window));
    if (field == 0) return;
    s.cur_field = field;
    expr::sysvar_set(expr::SysVar::CurEdFld, static_cast<std::int16_t>(field));
}

// Parses form_text into a definition and state for the window on top, pushing the form's
// parameters on kParamStack. A failure before the state exists cuts the stack back to its depth on
// entry. Later failures (OPEN$, labels) leave the state in *state for the caller to free.
core::ErrCode accept_win_select(std::string_view form_text, int flags, int* state) {
    *state = kNoState;
    const FormHalves halves = form_split(form_text);
    const int depth = core::env_count(kParamStack);
    if (const core::ErrCode e = core::env_push(kParamStack, core::strval_of(halves.params))) return e;
    std::vector<FormItem> items;
    std::vector<ScreenField> fields;
    core::ErrCode e = form_parse(halves.fields, (flags & accept_flag::kOneLine) != 0, &items, &fields);
    int def_index = kNoDef;
    if (e == cerr::kOk) e = screen_def_build(std::move(fields), std::move(items), {}, halves.params, "", &def_index);
    if (e != cerr::kOk) {
        core::env_truncate(kParamStack, depth);
        return e;
    }
    ScreenDef& def = *screen_def_at(def_index);
    // The definition records the depth that includes its own parameter entry.
    def.stack_depth = depth + 1;
    e = screen_state_create(def_index, state);
    if (e != cerr::kOk) {
        screen_def_release(def_index);
        core::env_truncate(kParamStack, depth);
        return e;
    }
    ScreenState& s = *screen_state_at(*state);
    // The state keeps the depth before the push, and form_free truncates to it.
    s.param_depth = depth;
    s.window = win_top();
    s.runtime = win_top_runtime();
    // KEYMAP% becomes _KEYMAP whenever the window is current.
    if (WindowRuntime* r = runtime_at(s.runtime)) r->keymap = def.keymap;
    const std::string open = param_read(def.params, "OPEN$");
    if (!open.empty()) {
        const core::ScratchScope scope;
        // OPEN$ opens a file set, and opened_files makes form_free restore it.
        if (const core::ErrCode o = data::dat_open_set(core::strval_of(open))) return o;
        s.opened_files = true;
    }
    // The window is sized from its fields only with kSizeToForm.
    if ((flags & accept_flag::kSizeToForm) != 0) {
        layout(def, def.params);
        geom_set_override(def.cols, def.rows);
        geom_fit_window(s.window);
    }
    // Labels without a placed row go one per row in item order, all as wide as the longest such
    // label.
    std::size_t longest = 1;
    for (const FormItem& item : def.items)
        if (item.label_row == 0) longest = std::max(longest, item.label.size());
    for (std::size_t i = 0; i < def.items.size(); ++i) {
        const FormItem& item = def.items[i];
        if (item.label.empty()) continue;
        const bool placed = item.label_row > 0;
        const int row = placed ? item.label_row : static_cast<int>(i) + 1;
        const int col = placed ? std::max(1, item.label_col) : 1;
        const int width = placed ? static_cast<int>(item.label.size()) : static_cast<int>(longest);
        if (const core::ErrCode l = label(s.window, row, col, width, item.label)) return l;
    }
    const std::string_view last(core::env_get(core::env::kEnvVar, kLastFormSlot).view());
    // A form text unlike the last one forgets the remembered values, so they are reused only for
    // the same form.
    if (last != form_text) {
        core::env_delete(core::env::kEnvVar, kLastValuesSlot);
        core::env_set(core::env::kEnvVar, kLastFormSlot, core::strval_of(form_text));
    }
    return cerr::kOk;
}

// With lines_apart and a bounded range, those fields get no controls. kDeferred postpones creation
// until screen_controls_pending runs.
core::ErrCode screen_set_win(int flags) {
    const int state = screen_state_current_index();
    const Form f = form_of(state);
    if (f.def == nullptr) return cerr::kOk;
    f.s->lines_apart = (flags & set_win::kLinesApart) != 0;
    if ((flags & set_win::kDeferred) != 0) {
        // Made when the window is first painted (its first activation).
        f.s->controls_pending = true;
        return cerr::kOk;
    }
    return screen_controls_create(state);
}

core::ErrCode screen_controls_create(int state) {
    const Form f = form_of(state);
    if (f.def == nullptr) return cerr::kOk;
    f.s->controls_pending = false;
    platform::WindowLayer& layer = platform::window_layer();
    // The BOUNDS$ range of a window that shows it as grid lines gets no
    // controls here: the grid's columns are those fields.
    const int lo = std::min(f.def->first_nav, f.def->last_nav);
    const int hi = std::max(f.def->first_nav, f.def->last_nav);
    const bool apart = f.s->lines_apart && lo > 0;
    for (int i = 1; i <= f.def->field_count; ++i) {
        const ScreenField& field = f.def->fields[static_cast<std::size_t>(i) - 1];
        // Hidden fields and fields with no buffer get no control. Existing controls are kept, so
        // running this again only adds the missing ones.
        if (field.edit_pos == kHiddenPos || field.buf_width == 0) continue;
        if (apart && i >= lo && i <= hi) continue;
        if (layer.control_exists(f.s->window, field_control(i))) continue;
        if (const core::ErrCode e = control_field(f.s->window, i, field, field_text(*f.s, i))) return e;
        // A field that is not editable still gets a control, but a disabled one.
        if ((field.flags & field_flag::kEditable) == 0) layer.enable_control(f.s->window, field_control(i), false);
    }
    return cerr::kOk;
}

core::ErrCode screen_controls_pending(int runtime) {
    const int state = screen_state_of_runtime(runtime);
    const ScreenState* s = screen_state_at(state);
    if (s == nullptr || !s->controls_pending) return cerr::kOk;
    return screen_controls_create(state);
}

void screen_action_set(ActionHandler action, FollowUpHandler follow_up, ProcessHook hook) {
    ScreenState* s = screen_state_current();
    if (s == nullptr) return;
    WindowRuntime* r = runtime_at(s->runtime);
    // A locked runtime keeps its handlers, and the state is then left unchanged too.
    if (r != nullptr && (r->options & runtime_option::kLocked) != 0) return;
    s->action_fn = action;
    s->after_fn = follow_up;
    s->hook_fn = hook;
    if (r != nullptr) {
        r->action = action;
        r->follow_up = follow_up;
        // Whenever a runtime exists, the read-back and the forward check are this file's own,
        // whatever handlers were passed.
        r->store = &store_control;
        r->check = &check_control;
    }
}

core::ErrCode accept_action(int runtime, int action) {
    const int state = screen_state_of_runtime(runtime);
    Form f = form_of(state);
    if (f.def == nullptr) return cerr::kOk;
    switch (platform::action_of(action)) {
        case act::kFormFocus: {
            const int first = first_editable(*f.def);
            // Focus goes to the first editable field only if no field has it yet.
            if (first != 0 && form_current_field(*f.s) == 0) form_focus_field(*f.s, first);
            return field_selection_return(state);
        }
        case 29: return 0x08;
        case act::kEscape: return cancel(state, action);
        case act::kMaintenance: {
            if (platform::action_parameter(action) == platform::maint::kConfirm) return confirm(state, action);
            // Page Up and Page Down on a field with a refresh list run its
            // statement and recompute the list.
            const int key = last_key();
            const int field = form_current_field(*f.s);
            // Only Page Up or Page Down on a field flagged kUpdates does anything; other
            // maintenance actions answer 0.
            if ((key != platform::key_index::kPageUp && key != platform::key_index::kPageDown) || field == 0 ||
                (f.def->fields[static_cast<std::size_t>(field) - 1].flags & field_flag::kUpdates) == 0)
                return cerr::kOk;
            // The paging bit is set only while the store runs and is cleared whatever the store
            // answers.
            expr::sysvar_flag(static_cast<int>(expr::SysVar::ScrStat), kScrStatPaging, true);
            const core::ErrCode e = field_store(state, field, field_text(*f.s, field),
                                                store_flag::kRaw | store_flag::kForce | store_flag::kStatement |
                                                    store_flag::kRefresh);
            expr::sysvar_flag(static_cast<int>(expr::SysVar::ScrStat), kScrStatPaging, false);
            return e;
        }
        case act::kSystemClose:
            // Closing the window counts as Esc unless the last key was a forward or finish key.
            if ((platform::key_class_of(last_key()) & (platform::key_class::kForward | platform::key_class::kFinish)) == 0)
                set_last_key(platform::key_index::kEsc);
            return cancel(state, action);
        case act::kFinish:
            // finished makes form_gather report exit key 0 and clear the last key.
            f.s->finished = true;
            return confirm(state, platform::action_code(act::kMaintenance, platform::maint::kConfirm));
        default: {
            core::ErrCode result = cerr::kOk;
            // Other actions go to the field handler, which may call move; its answer comes back in
            // result.
            form_field_action(state, action, &move, &result);
            return result;
        }
    }
}

// Under batch input, one line fills the fields it gives, every field is checked and the form is
// confirmed; when no line is left the form is cancelled. Otherwise the window runs until it
// closes, and the answer is 0 only for a confirmed form.
core::ErrCode form_serve(int state) {
    Form f = form_of(state);
    if (f.def == nullptr) return cerr::kInternal;
    if (batch_input_active()) {
        std::string line;
        if (!batch_input_line(&line)) return cerr::kCancelled;
        // Entries beyond the form's field count are ignored.
        const int given = std::min(batch_fields(line), f.def->field_count);
        for (int i = 1; i <= given; ++i)
            if (const core::ErrCode e = field_store(state, i, batch_field(line, i), store_flag::kTyped)) return e;
        f = form_of(state);
        for (int i = 1; f.def != nullptr && i <= f.def->field_count; ++i)
            if (const core::ErrCode e = field_check(state, i)) return e;
        const core::ErrCode r = confirm(state, platform::action_code(act::kMaintenance, platform::maint::kConfirm));
        // A confirm answer of kCancelled or above is passed on, and anything below counts as
        // success.
        if (r >= cerr::kCancelled) return r;
        return cerr::kOk;
    }
    if (const core::ErrCode e = ok_button(*f.s)) return e;
    // KEYMAP% is the window's key map whenever it is current, whichever
    // way the form was built.
    if (WindowRuntime* r = runtime_at(f.s->runtime)) r->keymap = f.def->keymap;
    platform::WindowLayer& layer = platform::window_layer();
    set_last_key(platform::key_index::kOther);
    const platform::WindowId window = f.s->window;
    layer.show_window(window);
    layer.activate_window(window);
    f = form_of(state);
    if (f.s != nullptr) {
        if (const core::ErrCode e = screen_controls_pending(f.s->runtime)) return e;
        keymap_set(f.def->keymap);
    }
    if (f.def != nullptr && form_current_field(*f.s) == 0)
        if (const int first = first_editable(*f.def)) form_focus_field(*f.s, first);
    win_run(window);
    f = form_of(state);
    // A state freed while the window ran counts as a cancel.
    if (f.s == nullptr) return cerr::kCancelled;
    return f.s->confirmed ? cerr::kOk : cerr::kCancelled;
}

core::ErrCode screen_scanned(int state, std::string_view code) {
    Form f = form_of(state);
    if (f.def == nullptr) return cerr::kOk;
    // The code is cut to 20 characters and stored in _SCAN$ first, even when no field is current.
    code = code.substr(0, std::min(code.size(), kScanMax));
    {
        const core::ScratchScope scope;
        if (const core::ErrCode e = expr::var_store(core::strval_of(kScanVariable),
                                                    expr::Value::of_text(core::strval_of(code))))
            return e;
    }
    const int field = form_current_field(*f.s);
    if (field < 1 || field > f.def->field_count) return cerr::kOk;
    // SCANWIN$ true: the field is emptied and its window asked for.
    const std::string window_when = param_read(f.def->params, "SCANWIN$", field);
    if (!window_when.empty()) {
        const core::ScratchScope scope;
        const core::ErrCode c = expr::expr_condition(core::strval_of(window_when));
        if (c >= cerr::kFirstError) return c;
        // Only a condition answer of 1 opens the scan window; any other answer below the first
        // error falls through to SCANSET$.
        if (c == 1) {
            if (const core::ErrCode e = field_store(state, field, "", store_flag::kTyped)) return e;
            f = form_of(state);
            if (f.s != nullptr) platform::window_layer().post_action(f.s->window, act::kScanWindow);
            return cerr::kOk;
        }
    }
    // Otherwise SCANSET$ makes the field's value from the code, and the
    // focus moves on.
    const std::string set = param_read(f.def->params, "SCANSET$", field);
    if (set.empty()) return cerr::kOk;
    std::string value;
    {
        const core::ScratchScope scope;
        const core::StrVal text = expr::expr_eval_text(core::strval_of(set));
        if (const core::ErrCode e = core::strval_error_of(text)) return e;
        value.assign(text.view());
    }
    if (const core::ErrCode e = field_store(state, field, value, store_flag::kTyped)) return e;
    // After SCANSET$ the focus moves forward as if the field were left, which also checks the
    // field.
    return move(state, 1);
}

// Copies what it needs, frees the state, then the window (through the window stack when it is on
// it), the runtime, the definition and the parameter entries. Last it restores the file set that
// OPEN$ opened.
void form_free(int state) {
    ScreenState* s = screen_state_at(state);
    if (s == nullptr) return;
    const platform::WindowId window = s->window;
    const int runtime = s->runtime;
    const int def = s->def;
    const int depth = s->param_depth;
    const bool opened = s->opened_files;
    screen_state_free(state);
    if (window != platform::kNoWindow && win_on_stack(window)) win_destroy(window);
    else if (window != platform::kNoWindow && platform::window_layer().window_exists(window))
        platform::window_layer().destroy_window(window);
    runtime_remove(runtime);
    screen_def_release(def);
    core::env_truncate(kParamStack, depth);
    // Putting the files back closes the window's own: a failure there (an
    // index that cannot be saved) is shown, never passed over; the file's
    // mark has its index rebuilt at the next open.
    if (opened)
        if (const core::ErrCode e = data::dat_open_set_restore()) shell::error_show(e);
    geom_reset_override();
}

AcceptResult form_gather(int state) {
    AcceptResult r;
    const Form f = form_of(state);
    // A missing or unconfirmed form gathers nothing and answers kCancelled.
    if (f.def == nullptr || !f.s->confirmed) {
        r.status = cerr::kCancelled;
        return r;
    }
    for (int i = 1; i <= f.def->field_count && r.status == cerr::kOk; ++i) {
        const FormItem* item = static_cast<std::size_t>(i) <= f.def->items.size()
                                   ? &f.def->items[static_cast<std::size_t>(i) - 1]
                                   : nullptr;
        const ScreenField& field = f.def->fields[static_cast<std::size_t>(i) - 1];
        // The target is the field's name when there is no item, else the item's third part, or its
        // first part when the third is empty.
        std::string target = item == nullptr ? std::string(field_fd_name(*f.def, i))
                             : item->part_count >= 3 && !item->parts[2].empty() ? item->parts[2]
                                                                                : item->parts[0];
        target = std::string(trim(target));
        // An empty target stops the gather with kNotHandled and the field number as the error
        // text.
        if (target.empty()) {
            r.status = core::env_set_error_text(cerr::kNotHandled, core::strval_of(std::to_string(i)), false);
            break;
        }
        const std::string value = field_value_text(*f.s, i);
        // A trailing operator makes the field a filter. With target "AGE>" and value 30, "AGE>30"
        // joins the condition; the value of a text or P field is quoted.
        const int op = cut_operator(&target);
        std::string dest = item != nullptr && item->part_count >= 5 ? std::string(trim(item->parts[4])) : std::string();
        const bool from_items = item != nullptr && item->part_count >= 3;
        // Without a fifth-part destination, only an item field with no operator whose target is a
        // known variable is assigned.
        if (dest.empty() && op == 0 && from_items && plain_variable(target)) dest = target;
        if (!dest.empty())
            if (const core::ErrCode e = assign(dest, value)) {
                r.status = e;
                break;
            }
        // values lists the quoted value of every field up to the point reached, empty ones
        // included, separated by commas.
        if (i > 1) r.values += ',';
        r.values += quote_value(value);
        if (op != 0 && !trim(value).empty()) {
            // The conditions of several fields are joined with &&.
            if (!r.condition.empty()) r.condition += "&&";
            const bool text = type_is_text(field.type) || field.type == 'P';
            r.condition += target + std::string(kOperators[static_cast<std::size_t>(op) - 1]) +
                           (text ? quote_value(value) : std::string(trim(value)));
        }
    }
    r.exit_key = f.s->finished ? 0 : last_key();
    if (f.s->finished) set_last_key(0);
    // Only a gather without errors updates the remembered values and condition.
    if (r.status == cerr::kOk) {
        core::env_set(core::env::kEnvVar, kLastValuesSlot, core::strval_of(r.values));
        core::env_set(core::env::kEnvVar, kLastConditionSlot, core::strval_of(r.condition));
    }
    return r;
}

// Runs the whole form in a modal dialog with a runtime of its own. Whatever happens, the state, or
// else the bare window and runtime, is released, _CUREDFLD is put back and the window below is
// reactivated.
AcceptResult accept(std::string_view title, std::string_view form_text, bool) {
    AcceptResult r;
    const platform::WindowId below = win_top();
    const std::int16_t edited = expr::sysvar_get(expr::SysVar::CurEdFld);
    geom_set_margins(2, 1, 2, -1);
    WindowRuntime runtime;
    runtime.action = &accept_action;
    runtime.store = &store_control;
    runtime.check = &check_control;
    const int runtime_index = runtime_add(runtime);
    // Without a runtime slot no window is opened.
    if (runtime_index == kNoRuntime) {
        geom_reset_override();
        r.status = core::env_set_error_text(err::kWindowsControl, core::strval_of("Windows Control Error"), false);
        return r;
    }
    WindowOpen open;
    open.kind = platform::WindowKind::Dialogx;
    open.title = title;
    open.modal = true;
    open.runtime = runtime_index;
    platform::WindowId window = platform::kNoWindow;
    core::ErrCode e = win_open(open, &window);
    int state = kNoState;
    if (e == cerr::kOk) e = accept_win_select(form_text, accept_flag::kSizeToForm, &state);
    if (e == cerr::kOk) e = screen_set_win(0);
    if (e == cerr::kOk) e = initial_values(state);
    // Build failures are kept apart from the serve's answer because only they are shown here.
    const core::ErrCode build_error = e;
    if (e == cerr::kOk) {
        screen_state_set_current(state);
        screen_action_set(&accept_action, nullptr, nullptr);
        e = form_serve(state);
    }
    if (e == cerr::kOk) {
        r = form_gather(state);
    } else {
        r.status = e;
        r.exit_key = last_key();
    }
    // With a state, form_free does all the releasing; without one, only the window, the runtime
    // and the geometry override are undone here.
    if (state != kNoState) {
        form_free(state);
    } else {
        if (window != platform::kNoWindow) win_destroy(window);
        runtime_remove(runtime_index);
        geom_reset_override();
        // The parameter entry a failed build pushed goes too.
    }
    expr::sysvar_set(expr::SysVar::CurEdFld, edited);
    if (below != platform::kNoWindow && platform::window_layer().window_exists(below))
        platform::window_layer().activate_window(below);
    // A form that could not be built is reported here; what ended a served
    // form is its caller's to report.
    if (build_error > cerr::kLastAnswer && !batch_input_active()) shell::error_show(build_error);
    return r;
}

// Runs the form, then the handler with the exit key while form_text sits on kCaptureStack. A
// cancelled form still reaches the handler, but other failures return at once.
core::ErrCode accept_with_handler(std::string_view title, std::string_view form_text, AcceptHandler handler) {
    const AcceptResult r = accept(title, form_text, false);
    if (r.status != cerr::kOk && r.status != cerr::kCancelled) return r.status;
    // A failed push returns before the handler runs.
    if (const core::ErrCode e = core::env_push(kCaptureStack, core::strval_of(form_text))) return e;
    const core::ErrCode result = handler != nullptr ? handler(r.exit_key) : cerr::kOk;
    core::env_pop(kCaptureStack);
    return result;
}

}  // namespace vtl::screens
