/*
 * Opens and serves document windows: a form for one header record of the screen's main file plus a
 * grid of records from a lines file. build loads or reuses the screen definition, sizes the
 * window, and creates the runtime, window and state. It then calls document_setup to find the
 * lines file, line columns and rules, installs doc_line_function as the line-function hook, adds
 * the toolbar, status row and grid, and starts a new document. Once the state exists, any failure
 * is undone by lnman_open through doc_window_close, which releases selections and rules, restores
 * the hook and the main file's state, and frees the form. DocWindow slots in
 * screens_context().docs are reused through their used flag and reached only via doc_window_of.
 */
#include "screens/doc_window.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "data/declarations.h"
#include "data/dictionary.h"
#include "data/file_ref.h"
#include "data/key_ranges.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/selections.h"
#include "data/update_rules.h"
#include "expr/language/evaluator.h"
#include "expr/stores/params_file.h"
#include "expr/stores/sysvars.h"
#include "screens/accept.h"
#include "screens/context.h"
#include "screens/controls.h"
#include "screens/doc_event.h"
#include "screens/doc_grid.h"
#include "screens/doc_zones.h"
#include "screens/field_store.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/maint_fields.h"
#include "screens/maint_action.h"
#include "screens/maint_records.h"
#include "screens/maint_view.h"
#include "screens/param_codes.h"
#include "screens/param_list.h"
#include "screens/screen_file.h"
#include "screens/screen_opening.h"
#include "screens/toolbar.h"
#include "screens/window_stack.h"
#include "shell/messages/catalogue.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;

constexpr int kMinCols = 25;
constexpr int kMaxCols = 80;
// Toolbar set 2 supplies the captions, the actions and the definition's toolbar_set, so all three
// agree.
constexpr int kToolbarSet = 2;
constexpr std::string_view kLineField = "N_LINE";

// Base 0 lets strtol read "0x10" as hex and a leading 0 as octal. Text that is no number gives 0,
// and only empty text gives the fallback.
int number_arg(std::string_view args, int n, int fallback) {
    const std::string text = window_arg(args, n);
    if (text.empty()) return fallback;
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

// Columns are the rightmost end of any field or label, kept within 25..80; rows are the largest
// row plus one. For example, a field at column 10 of width 30 gives 40 columns, and a last label
// on row 12 gives 13 rows.
void layout(const ScreenDef& def, int* cols, int* rows) {
    *cols = kMinCols;
    *rows = 1;
    for (const ScreenField& f : def.fields) {
        *cols = std::max(*cols, f.col + f.disp_width);
        *rows = std::max(*rows, f.row);
    }
    for (const ScreenLabel& l : def.labels) {
        *cols = std::max(*cols, l.col + static_cast<int>(l.text.size()));
        *rows = std::max(*rows, l.row);
    }
    *cols = std::min(*cols, kMaxCols);
    *rows += 1;
}

int key_of_window(const ScreenDef& def) {
    const int key = static_cast<int>(param_int(def.params, "INDEX%"));
    const data::FileDecl* file = data::decl_file(def.main_file);
    // An INDEX% below 1, above the file's key count, or for an undeclared file falls back to key
    // 1.
    if (key < 1 || file == nullptr || key > file->key_count) return 1;
    return key;
}

// Raises not-handled only when no error is pending, then sets the error text to the name of what
// is missing and returns that call's code.
core::ErrCode refuse(std::string_view what) {
    core::err_raise(core::kRaiseIfFirst, core::Origin::LocalLists, cerr::kNotHandled);
    return core::env_set_error_text(cerr::kNotHandled, core::strval_of(what), false);
}

// The application's two-character prefix of its rules file.
std::string rules_prefix() {
    const std::string code(core::env_get(core::env::kSettings, core::env::kApName).view());
    // An application name shorter than two characters gives "VT".
    return code.size() >= 2 ? code.substr(0, 2) : std::string("VT");
}

// The first unused slot is reset and reused; otherwise one is appended. Appending can move the
// vector's elements, so DocWindow pointers must be fetched again after anything that may add a
// window.
int doc_slot_add(int state) {
    std::vector<DocWindow>& docs = screens_context().docs;
    for (std::size_t i = 0; i < docs.size(); ++i)
        if (!docs[i].used) {
            docs[i] = DocWindow{};
            docs[i].used = true;
            docs[i].state = state;
            return static_cast<int>(i);
        }
    docs.push_back(DocWindow{});
    docs.back().used = true;
    docs.back().state = state;
    return static_cast<int>(docs.size()) - 1;
}

// The lines file, the line list and the rules of the window's document.
core::ErrCode document_setup(int state) {
    ScreenState& s = *screen_state_at(state);
    const ScreenDef& def = *screen_def_at(s.def);
    DocWindow& d = *doc_window_of(state);
    // Header and params are recorded before any check, so doc_window_close still finds them after
    // a refusal.
    d.setup.header = def.main_file;
    d.setup.params = def.params;
    if (def.main_file == 0) return refuse("FILEDEF$");
    // The lines file's name is the FILEDEF$ entry numbered field_count + 2; a form of 10 fields
    // reads entry 12.
    const std::string lines_name = param_read(def.params, "FILEDEF$", def.field_count + 2);
    int lines = 0;
    if (!lines_name.empty()) {
        const core::ScratchScope scope;
        lines = data::dict_file_named(core::strval_of(lines_name));
    }
    if (lines <= 0 || data::decl_file(lines) == nullptr) return refuse(lines_name.empty() ? "FILEDEF$" : lines_name);
    if (doc_line_field(lines) == 0) return refuse(std::string(lines_name) + ";" + std::string(kLineField));
    if (!data::dat_is_open(lines) || !data::dat_is_open(def.main_file)) return refuse("OPEN$");
    d.setup.lines = lines;
    // The line fields run between first_nav and last_nav in either order, so 12 and 8 give fields
    // 8..12 as five columns, each with its field name and buffer width.
    const int lo = std::min(def.first_nav, def.last_nav);
    const int hi = std::max(def.first_nav, def.last_nav);
    if (lo <= 0) return refuse("BOUNDS$");
    std::vector<LineColumn> columns;
    for (int f = lo; f <= hi; ++f) {
        d.line_fields.push_back(f);
        columns.push_back({std::string(field_fd_name(def, f)), def.fields[static_cast<std::size_t>(f) - 1].buf_width});
    }
    d.lines = lines_make(std::move(columns), static_cast<int>(param_int(def.params, std::string(kCapacityName))),
                         doc_mode_of(param_read(def.params, "MODE$")));
    lines_publish(d.lines);
    // Both files' rules, the header's with RELOPT%.
    const std::string folders(core::env_get(core::env::kSettings, core::env::kDocPath).view());
    const std::string prefix = rules_prefix();
    // rules_from is the rule count before loading, and have_rules is set before loading, so close
    // unloads from there even when a load below fails partway.
    d.rules_from = data::rel_rule_count();
    d.have_rules = true;
    {
        const core::ScratchScope scope;
        if (const core::ErrCode e = data::rel_load(def.main_file, folders, prefix,
                                                   core::strval_of(param_read(def.params, "RELOPT%"))))
            return e;
        if (const core::ErrCode e = data::rel_load(lines, folders, prefix, core::strval_empty())) return e;
        // A file whose rules were already loaded (by another window on the
        // same files) keeps them where they are: the window's rule numbers
        // count from there, so its saves move the stock all the same.
        d.setup.header_rule_base = std::max(data::rel_base(def.main_file), 0);
        d.setup.lines_rule_base = std::max(data::rel_base(lines), 0);
    }
    return cerr::kOk;
}

core::ErrCode build(std::string_view args, int options, int* state_out) {
    *state_out = kNoState;
    const std::string name = window_arg(args, 1);
    ScreenFile screen;
    if (const core::ErrCode e = screen_load(name, &screen)) return e;
    int def = screen_def_find(screen.path);
    if (def == kNoDef) {
        // Only a newly built definition gets edit_pos 1 on each field; one already built for the
        // same path is reused as it is.
        for (ScreenField& f : screen.fields) f.edit_pos = 1;
        if (const core::ErrCode e = screen_def_build(screen.fields, {}, screen.labels, screen.params, screen.path, &def))
            return e;
    }
    int cols = 0;
    int rows = 0;
    layout(*screen_def_at(def), &cols, &rows);
    const std::vector<std::string> captions = toolbar_set_captions(kToolbarSet, cols);
    // The window is as wide as the wider of the layout and the toolbar's captions.
    geom_set_override(std::max(cols, toolbar_min_cols(captions)), rows);
    geom_set_margins(0, 1, 1, -1);

    WindowRuntime runtime;
    runtime.action = &doc_action_win;
    runtime.follow_up = &maint_follow_up;
    const int runtime_index = runtime_add(runtime);
    // Until the state exists, each failure undoes what was made so far, in reverse order.
    if (runtime_index == kNoRuntime) {
        screen_def_release(def);
        geom_reset_override();
        return core::env_set_error_text(err::kWindowsControl, core::strval_of("Windows Control Error"), false);
    }
    WindowOpen open;
    open.kind = platform::WindowKind::MantDlg;
    open.title = shell::msg_field(shell::msg("0022").view(), 1);
    open.runtime = runtime_index;
    // Arguments 3 and 4 are in character cells, turned into pixels by the font cell size; a
    // negative or missing value keeps the window's default place.
    const int col = number_arg(args, 3, -1);
    const int row = number_arg(args, 4, -1);
    if (col >= 0) open.x = col * font_cell_width();
    if (row >= 0) open.y = row * font_cell_height();
    platform::WindowId window = platform::kNoWindow;
    if (const core::ErrCode e = win_open(open, &window)) {
        runtime_remove(runtime_index);
        screen_def_release(def);
        geom_reset_override();
        return e;
    }
    int state = kNoState;
    if (const core::ErrCode e = screen_state_create(def, &state)) {
        win_destroy(window);
        runtime_remove(runtime_index);
        screen_def_release(def);
        return e;
    }
    *state_out = state;
    {
        ScreenState& s = *screen_state_at(state);
        const ScreenDef& d = *screen_def_at(def);
        s.window = window;
        s.runtime = runtime_index;
        s.opt_flags = options;
        s.key_index = key_of_window(d);
        // The stack depth is taken before this window's params are pushed.
        s.param_depth = core::env_count(kParamStack);
        s.doc = doc_slot_add(state);
        if (const core::ErrCode e = core::env_push(kParamStack, core::strval_of(d.params))) return e;
        for (const ScreenLabel& l : d.labels)
            if (const core::ErrCode e = control_label(window, l.row, l.col, l.text)) return e;
    }
    screen_state_set_current(state);
    if (const core::ErrCode e = screen_set_win(set_win::kLinesApart)) return e;
    const ScreenDef& d = *screen_def_at(def);
    if ((options & kOptionOpenFiles) != 0)
        if (const core::ErrCode e = screen_open_files(*screen_state_at(state), d.params, window_arg(args, 5))) return e;
    if (const core::ErrCode e = document_setup(state)) return e;
    if (DocWindow* doc = doc_window_of(state)) {
        // The previous hook is kept so close can put it back; line_hook tells close that it must.
        doc->previous_line_hook = core::hook_get(core::hook::kLineFunctions);
        doc->line_hook = true;
        core::hook_set_as<std::remove_pointer_t<decltype(&doc_line_function)>>(&doc_line_function,
                                                                               core::hook::kLineFunctions);
    }
    {
        ScreenState& s = *screen_state_at(state);
        // The main file's state is saved before the key is switched, so close can restore both.
        s.file_state = data::dat_save_state(d.main_file);
        s.has_file_state = true;
        data::FileRef ref;
        if (const core::ErrCode e = data::dat_ref(d.main_file, ref)) return e;
        if (const core::ErrCode e = data::dat_use_key(ref, s.key_index)) return e;
    }
    if (const core::ErrCode e = screen_apply_set(*screen_state_at(state), d.params)) return e;
    screen_def_at(def)->toolbar_set = kToolbarSet;
    if (const core::ErrCode e = toolbar_create(window, toolbar_set_actions(kToolbarSet), captions, false, false))
        return e;
    if (const core::ErrCode e =
            status_row_create(window, status_option::kKeyButton | status_option::kPosition | status_option::kTitle,
                              std::to_string(screen_state_at(state)->key_index)))
        return e;
    if (const core::ErrCode e = doc_grid_create(state)) return e;
    screen_state_set_current(state);
    screen_action_set(&doc_action_win, &maint_follow_up, nullptr);
    if (WindowRuntime* r = runtime_at(runtime_index)) r->grid = &doc_grid_event;
    // Only codes from kFirstError up stop the opening; lower codes from INIT are ignored.
    if (const core::ErrCode e = doc_event(d.params, DocEvent::Init); e >= cerr::kFirstError) return e;
    if (const core::ErrCode e = doc_new_document(state)) return e;
    platform::WindowLayer& layer = platform::window_layer();
    layer.show_window(window);
    layer.activate_window(window);
    doc_refresh(state);
    return cerr::kOk;
}

}  // namespace

DocWindow* doc_window_of(int state) {
    ScreenState* s = screen_state_at(state);
    if (s == nullptr || s->doc < 0) return nullptr;
    std::vector<DocWindow>& docs = screens_context().docs;
    // Returns null for a missing state, a negative or out-of-range slot index, or a slot no longer
    // in use.
    if (static_cast<std::size_t>(s->doc) >= docs.size() || !docs[static_cast<std::size_t>(s->doc)].used) return nullptr;
    return &docs[static_cast<std::size_t>(s->doc)];
}

DocView doc_view(int state) {
    DocView w;
    w.s = screen_state_at(state);
    if (w.s != nullptr) w.def = screen_def_at(w.s->def);
    w.d = doc_window_of(state);
    return w;
}

void doc_focus_field(ScreenState& s, int field) {
    platform::WindowLayer& layer = platform::window_layer();
    // With no control for the field, the current field is left as it was.
    if (!layer.control_exists(s.window, field_control(field))) return;
    s.cur_field = field;
    expr::sysvar_set(expr::SysVar::CurEdFld, static_cast<std::int16_t>(field));
    layer.focus_control(s.window, field_control(field));
}

core::StrVal doc_line_function(core::StrVal name, std::int32_t index) {
    const DocWindow* d = doc_window_of(screen_state_current_index());
    if (d == nullptr) return core::strval_empty();
    const int column = lines_column(d->lines, name.view());
    // Column 0 is an unknown name; line numbers run 1..count.
    if (column == 0 || index < 1 || index > d->lines.count) return core::strval_empty();
    return core::arena_text(lines_cell(d->lines, d->lines.row(index), column));
}

void doc_window_close(int state) {
    ScreenState* s = screen_state_at(state);
    if (s == nullptr) return;
    if (DocWindow* d = doc_window_of(state)) {
        const std::string file = param_read(d->setup.params, param_name(param::kParmFile));
        const std::string names = param_read(d->setup.params, param_name(param::kParmFileWrite));
        // Parameters are written back only when both PARM_FILE$ and PARM_FILE_WRITE$ are given.
        if (!file.empty() && !names.empty()) expr::params_save(file, names);
        if (d->setup.header != 0 && data::dat_is_open(d->setup.header)) data::dat_select_release_all(d->setup.header);
        if (d->setup.lines != 0 && data::dat_is_open(d->setup.lines)) data::dat_select_release_all(d->setup.lines);
        doc_type_list_remove(d->type_list);
        platform::WindowLayer& layer = platform::window_layer();
        if (layer.window_exists(s->window) && layer.control_exists(s->window, control_id::kListView + kDocGrid))
            layer.destroy_control(s->window, control_id::kListView + kDocGrid);
        if (d->have_rules) data::rel_unload(d->rules_from);
        if (d->line_hook) core::hook_set(d->previous_line_hook, core::hook::kLineFunctions);
        *d = DocWindow{};
    }
    // The state is looked up again and unlinked from its slot even when it had no document.
    s = screen_state_at(state);
    s->doc = -1;
    // The saved file state is restored only if the file is still open.
    if (s->has_file_state && data::dat_is_open(s->file_state.file)) data::dat_restore_state(s->file_state);
    s->has_file_state = false;
    form_free(state);
}

core::ErrCode lnman_open(std::string_view args, int options, int* state) {
    const int given = number_arg(args, 7, -1);
    // A positive argument 7 replaces the caller's options.
    if (given > 0) options = given;
    *state = kNoState;
    const core::ErrCode e = build(args, options, state);
    if (e != cerr::kOk) {
        if (*state != kNoState) doc_window_close(*state);
        else geom_reset_override();
        *state = kNoState;
    }
    return e;
}

core::ErrCode lnman_main(std::string_view args, int options) {
    int state = kNoState;
    if (const core::ErrCode e = lnman_open(args, options, &state)) return e;
    win_run(screen_state_at(state)->window);
    return cerr::kOk;
}

bool doc_changed(int state) {
    const DocWindow* d = doc_window_of(state);
    if (d == nullptr) return false;
    if (d->lines.changed) return true;
    // The header counts only while its file is open.
    return data::dat_is_open(d->setup.header) && maint_record_changed(d->setup.header);
}

core::ErrCode doc_new_document(int state) {
    DocWindow* d = doc_window_of(state);
    if (d == nullptr) return cerr::kOk;
    {
        const core::ScratchScope scope;
        // The fixed statement runs first; codes below kFirstError are ignored.
        if (const core::ErrCode e = expr::expr_check(core::strval_of("_#('CLS')")); e >= cerr::kFirstError) return e;
    }
    data::dat_select_release_all(d->setup.header);
    data::dat_select_release_all(d->setup.lines);
    lines_clear(d->lines);
    lines_publish(d->lines);
    d->header_key.clear();
    expr::sysvar_set(expr::SysVar::DocSt, 0);
    doc_grid_fill(state);
    ScreenState* s = screen_state_at(state);
    const ScreenDef* def = screen_def_at(s->def);
    // The document type (and what comes before it) stays as it was typed.
    std::string kept;
    const bool has_type = !param_read(def->params, "BEGINFLD%").empty();
    if (const core::ErrCode e = maint_clear(state)) return e;
    // With BEGINFLD% present, fields 1..begin_field+1 are recomputed from the saved copy, capped
    // at field_count; begin_field 3 gives fields 1..4.
    if (has_type)
        for (int f = 1; f <= def->begin_field + 1 && f <= def->field_count; ++f)
            if (const core::ErrCode e = field_recompute(state, f, recompute_flag::kSaved)) return e;
    if (const core::ErrCode e = doc_line_load(state)) return e;
    {
        const std::string set2 = param_read(def->params, "SET$", 2);
        if (!set2.empty()) {
            const core::ScratchScope scope;
            const core::ErrCode e = expr::expr_check(core::strval_of(set2));
            if (e >= cerr::kFirstError) return e;
        }
        // Copying working to saved after SET$'s second entry makes the values it set the baseline,
        // so they do not count as changes.
        data::dat_copy_buffer(def->main_file, data::CopyDirection::WorkingToSaved);
    }
    s = screen_state_at(state);
    // The window waits for a header key again, with no field current.
    s->mode = maint_mode::kSearch;
    s->cur_field = 0;
    return cerr::kOk;
}

namespace {

core::ErrCode run_statement(const std::string& statement) {
    if (statement.empty()) return cerr::kOk;
    const core::ScratchScope scope;
    const core::ErrCode e = expr::expr_check(core::strval_of(statement));
    // Codes below kFirstError count as success.
    return e >= cerr::kFirstError ? e : cerr::kOk;
}

// Runs the statement once for each header record whose current key starts
// with the window's current key (its IK$, else the found record's key), in
// key order, then reads the first of them back: the document shown is the
// one found, whatever the statement read meanwhile. The set is released.
core::ErrCode run_over_headers(int state, const std::string& statement) {
    const ScreenState* s = screen_state_at(state);
    const int file = screen_def_at(s->def)->main_file;
    const int key = s->key_index;
    std::string prefix = maint_key_prefix(state, key);
    // When the window holds no key text, the found record's value of the current key is used as
    // the prefix.
    if (prefix.empty())
        if (const core::ErrCode e = data::dat_key_value(file, key, 1, prefix)) return e;
    const core::ScratchScope scope;
    const core::StrVal value = core::strval_of(prefix);
    const core::ErrCode selected =
        data::dat_select(file, key, value, value, data::kNoMaximum, data::kStartAt, core::strval_empty());
    // A failed selection returns only real errors; lower codes end quietly without running the
    // statement.
    if (selected != cerr::kOk) return selected >= cerr::kFirstError ? selected : cerr::kOk;
    core::ErrCode result = cerr::kOk;
    const std::uint32_t count = data::dat_select_count(file);
    // The loop stops at the first failing read or statement.
    for (std::uint32_t i = 0; i < count && result == cerr::kOk; ++i) {
        result = data::dat_select_read(file, 3, i);
        if (result == cerr::kOk) result = run_statement(statement);
    }
    // The first record is read back even after a failure, but its result is reported only when
    // nothing failed before.
    if (const core::ErrCode back = data::dat_select_read(file, 3, 0); result == cerr::kOk) result = back;
    data::dat_select_release(file);
    return result;
}

}  // namespace

core::ErrCode doc_show_document(int state) {
    DocWindow* d = doc_window_of(state);
    if (d == nullptr) return cerr::kOk;
    ScreenState* s = screen_state_at(state);
    const ScreenDef* def = screen_def_at(s->def);
    // READCABS$ entry 1 runs once per matching header; entry 2 runs once afterwards.
    const std::string per_header = param_read(def->params, "READCABS$", 1);
    if (!per_header.empty())
        if (const core::ErrCode e = run_over_headers(state, per_header)) return e;
    if (const core::ErrCode e = run_statement(param_read(def->params, "READCABS$", 2))) return e;
    // Fetched again because the statements may open windows and grow the slot vector.
    d = doc_window_of(state);
    // The lines belong to the header's key 1, whichever key found it.
    d->header_key = maint_key_prefix(state, 1);
    if (d->header_key.empty()) d->header_key = doc_header_key(d->setup);
    const core::ErrCode read = doc_read_lines(d->setup, d->header_key, d->lines);
    d = doc_window_of(state);
    // DocSt is set to 1 even when the read failed.
    expr::sysvar_set(expr::SysVar::DocSt, 1);
    // An out-of-bound read still shows the document, and that code is returned at the end.
    if (read >= cerr::kFirstError && read != cerr::kDataOutBound) return read;
    if (const core::ErrCode e = doc_event(d->setup.params, DocEvent::Load); e >= cerr::kFirstError) return e;
    doc_grid_fill(state);
    if (const core::ErrCode e = doc_line_load(state)) return e;
    if (const core::ErrCode e = doc_totals_show(state)) return e;
    // The totals recomputed from the lines as read are no change.
    if (DocWindow* now = doc_window_of(state)) now->lines.changed = false;
    return read;
}

}  // namespace vtl::screens
