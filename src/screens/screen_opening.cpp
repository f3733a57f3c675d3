/*
 * Groups the opening steps shared by forms built from screen files and by maintenance windows.
 * screen_window_open reuses or builds the definition, sizes the grid, adds the runtime, opens the
 * window, creates the state and pushes the screen's parameters. A failure before the state exists
 * undoes the finished steps in reverse order. screen_open_files and screen_apply_set act on the
 * OPEN$ and SET$ entries of the parameter text, and window_arg and window_arg_count split a window
 * statement's comma arguments.
 */
#include "screens/screen_opening.h"

#include <algorithm>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "data/open_set.h"
#include "expr/language/evaluator.h"
#include "expr/stores/var_store.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/maint_view.h"
#include "screens/param_list.h"
#include "screens/toolbar.h"
#include "screens/window_stack.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;

constexpr std::string_view kScrBack = "SCRBACK=";
constexpr int kMinCols = 25;
constexpr int kMaxCols = 80;

// The file an OPEN$ entry names (the part before ";"), trimmed.
std::string_view entry_file(std::string_view entry) {
    // For example, " ORDERS ; X" gives "ORDERS".
    entry = entry.substr(0, entry.find(';'));
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    return entry;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters fold, so names that differ only in the case of other bytes compare
        // unequal.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string window_arg(std::string_view args, int n) {
    // A text over kMaxText gives no argument instead of reaching the list functions.
    if (args.size() > core::kMaxText) return {};
    const core::ScratchScope scope;
    const core::StrVal field = core::list_field(core::strval_of(args), ',', n);
    return std::string(core::text_unquote(core::text_trim(field, core::kTrimBoth)).view());
}

int window_arg_count(std::string_view args) {
    if (args.size() > core::kMaxText) return 0;
    return core::list_count(core::strval_of(args), ',');
}

core::ErrCode screen_open_files(ScreenState& state, std::string_view params, std::string_view also) {
    std::string set = param_read(params, "OPEN$");
    if (!also.empty()) {
        const int n = list_entries(set);
        // `also` is appended unless the last entry already names it: with "A,B", `also` "b"
        // changes nothing and "C" gives "A,B,C".
        if (set.empty() || !same_name(entry_file(list_entry(set, n)), also)) set += (set.empty() ? "" : ",") + std::string(also);
    }
    if (set.empty()) return cerr::kOk;
    // The stack depth before applying tells whether a failed set was pushed and so has to be
    // popped.
    const int depth = core::env_count(data::kOpenSetStack);
    const core::ScratchScope scope;
    const core::ErrCode e = data::dat_open_set(core::strval_of(set));
    if (e == cerr::kOk) {
        state.opened_files = true;
        return e;
    }
    // A set pushed and then failed is taken back; a refused one pushed nothing.
    if (core::env_count(data::kOpenSetStack) > depth) data::dat_open_set_restore();
    return e;
}

core::ErrCode screen_apply_set(ScreenState& state, std::string_view params) {
    // Only the first SET$ entry is used. An SCRBACK variable that is missing, not text, or longer
    // than the saved buffer is ignored, and the call still succeeds.
    const std::string first = param_read(params, "SET$", 1);
    if (first.empty()) return cerr::kOk;
    const core::ScratchScope scope;
    if (std::string_view(first).starts_with(kScrBack)) {
        expr::Value v;
        if (expr::var_fetch(core::strval_of(first.substr(kScrBack.size())), &v) == cerr::kOk && v.text &&
            v.s.len <= state.saved.size())
            state.saved.replace(0, v.s.len, v.s.view());
        return cerr::kOk;
    }
    const core::ErrCode e = expr::expr_check(core::strval_of(first));
    // Results below kFirstError are not errors and count as success.
    return e >= cerr::kFirstError ? e : cerr::kOk;
}

core::ErrCode screen_window_open(ScreenFile& screen, const ScreenWindow& how, int* state, int* cols) {
    *state = kNoState;
    // Reusing a definition raises its use count, so every exit path that fails must release it.
    int def = screen_def_find(screen.path);
    if (def == kNoDef) {
        // Only a freshly built definition gets this, and it marks the caller's fields too.
        for (ScreenField& f : screen.fields) f.edit_pos = 1;   // placed by the screen file, editable
        if (const core::ErrCode e = screen_def_build(screen.fields, {}, screen.labels, screen.params, screen.path, &def))
            return e;
    }
    const ScreenDef& d = *screen_def_at(def);
    // The width is the furthest right edge of any field or label, from 25 up to 80. A field at
    // column 10 with display width 30 needs 40; a label at column 60 with 30 characters would need
    // 90 and is capped to 80.
    int width = kMinCols;
    int rows = 1;
    for (const ScreenField& f : d.fields) {
        width = std::max(width, f.col + f.disp_width);
        rows = std::max(rows, f.row);
    }
    for (const ScreenLabel& l : d.labels) {
        width = std::max(width, l.col + static_cast<int>(l.text.size()));
        rows = std::max(rows, l.row);
    }
    width = std::min(width, kMaxCols);
    if (how.status_row) rows += 1;
    *cols = width;
    if (how.toolbar_set != 0) width = std::max(width, toolbar_min_cols(toolbar_set_captions(how.toolbar_set, *cols)));
    // The geometry override must be in place before the window opens, so each failure path below
    // resets it.
    geom_set_override(width, rows);
    geom_set_margins(0, 1, how.bottom_rows, -1);

    const int runtime = runtime_add(how.runtime);
    if (runtime == kNoRuntime) {
        screen_def_release(def);
        geom_reset_override();
        return core::env_set_error_text(err::kWindowsControl, core::strval_of("Windows Control Error"), false);
    }
    WindowOpen open;
    open.kind = platform::WindowKind::MantDlg;
    open.title = how.title;
    open.modal = how.modal;
    open.runtime = runtime;
    // A negative row or column leaves that coordinate unset.
    if (how.col >= 0) open.x = how.col * font_cell_width();
    if (how.row >= 0) open.y = how.row * font_cell_height();
    platform::WindowId window = platform::kNoWindow;
    core::ErrCode e = win_open(open, &window);
    if (e == cerr::kOk) e = screen_state_create(def, state);
    // The state is created only after the window opens, so a failure here leaves no state behind.
    if (e != cerr::kOk) {
        if (window != platform::kNoWindow) win_destroy(window);
        runtime_remove(runtime);
        screen_def_release(def);
        geom_reset_override();
        *state = kNoState;
        return e;
    }
    ScreenState& s = *screen_state_at(*state);
    s.window = window;
    s.runtime = runtime;
    s.opt_flags = how.options;
    // The depth before the push lets closing pop the stack back to where it was.
    s.param_depth = core::env_count(kParamStack);
    // A failed push returns its error with the state already set, for the caller to free.
    return core::env_push(kParamStack, core::strval_of(screen_def_at(def)->params));
}

}  // namespace vtl::screens
