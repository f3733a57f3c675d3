/*
 * Runs the windows a field can open from its WINDOWS$ entry and carries a selection from such a
 * window back into the form. field_window_open strips the entry, evaluates an optional condition,
 * records the selection stack depth through field_selection_expect, runs the statement through
 * field_window_run, and then applies what was left through field_selection_return. The state's
 * lookup_field and return_depth link the opening with the return, and a return_depth of -1 means
 * no selection is expected.
 */
#include "screens/field_window.h"

#include <algorithm>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/functions/func_macro.h"
#include "expr/language/evaluator.h"
#include "expr/values/numbers.h"
#include "screens/accept.h"
#include "screens/accept_run.h"
#include "screens/field_store.h"
#include "screens/maint_window.h"
#include "screens/param_list.h"
#include "screens/screen_def.h"
#include "screens/window_statement.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

core::ErrCode bad_condition(std::string_view condition) {
    return core::env_set_error_text(cerr::kBadData, core::strval_of(condition), false);
}

}  // namespace

bool field_window_type(std::string_view name) {
    return name == "Accept" || name == "AcceptRun" || name == "MantMain" || name == "ExpEval";
}

core::ErrCode field_window_run(std::string_view statement) {
    const core::ScratchScope scope;
    const core::StrVal expanded =
        expr::macro_expand(core::strval_of(trim(statement)), expr::macro_flag::kPlain, core::strval_empty());
    if (const core::ErrCode e = core::strval_error_of(expanded)) return e;
    const std::string all(trim(expanded.view()));
    const WindowStatement split = window_statement_split(all);
    const std::string name(split.word);
    const std::string args(trim(split.arguments));
    if (name == "Accept") {
        const AcceptResult r = accept("", args, true);
        // Cancelling an Accept window opened from a field is not an error.
        return r.status == cerr::kCancelled ? cerr::kOk : r.status;
    }
    if (name == "AcceptRun") return accept_run(args, kAcceptRunFieldOptions, kNoHookSlot);
    if (name == "MantMain") return maint_main(args, kMantFieldOptions);
    if (name == "ExpEval") {
        const core::ErrCode r = expr::expr_eval(core::strval_of(args));
        // ExpEval results below kFirstError count as success.
        return r >= cerr::kFirstError ? r : cerr::kOk;
    }
    return core::env_set_error_text(cerr::kSyntaxError, core::strval_of(name), false);
}

core::ErrCode field_window_open(int state, int field) {
    ScreenState* s = screen_state_at(state);
    const ScreenDef* def = s != nullptr ? screen_def_at(s->def) : nullptr;
    if (def == nullptr || field < 1 || field > def->field_count) return cerr::kOk;
    std::string entry(trim(def_text(*def, def->fields[static_cast<std::size_t>(field) - 1].window_stmt)));
    if (entry.size() >= 2 && (entry.front() == '\'' || entry.front() == '"') && entry.back() == entry.front())
        entry = entry.substr(1, entry.size() - 2);
    if (trim(entry).empty()) return cerr::kOk;
    const std::size_t first = entry.find(';');
    if (first != std::string::npos) {
        // The statement is the text before the first ";" and the condition is the text after the
        // last one. For "Accept a;b;c" the statement is "Accept a" and the condition is "c".
        const std::string condition(trim(std::string_view(entry).substr(entry.rfind(';') + 1)));
        if (condition.empty()) return bad_condition("WINDOWS$");
        const core::ScratchScope scope;
        expr::Value v;
        const core::ErrCode type = expr::expr_eval_value(core::strval_of(condition), &v);
        if (type >= cerr::kFirstError) return type;
        const std::int64_t unit = expr::num_unit();
        // The answer must be a whole number; a text result or a fraction such as 0.5 fails with
        // the condition as the error text.
        if (v.text || v.n % unit != 0) return bad_condition(condition);
        const std::int64_t answer = v.n / unit;
        // A condition of 0 empties the field as a forced typed store, so its statement and refresh
        // list run even if the field was already empty.
        if (answer == 0) return field_store(state, field, "", store_flag::kTyped | store_flag::kForce);
        if (answer != 1) return bad_condition(condition);
    }
    // The stack depth is recorded before the window runs, so only entries pushed by this window
    // are taken back.
    field_selection_expect(state, field);
    const core::ErrCode e = field_window_run(std::string_view(entry).substr(0, first));
    if (e >= cerr::kFirstError) return e;
    // A selection error takes the place of the window's lower, non-error code.
    if (const core::ErrCode r = field_selection_return(state)) return r;
    return e;
}

void field_selection_expect(int state, int field) {
    ScreenState* s = screen_state_at(state);
    if (s == nullptr) return;
    s->lookup_field = field;
    // Recording the current depth means entries already on the stack are left alone;
    // field_selection_return takes only entries above this depth.
    s->return_depth = core::env_count(kSelectionStack);
}

core::ErrCode field_selection_return(int state) {
    ScreenState* s = screen_state_at(state);
    // Nothing is done unless a selection is expected (return_depth not -1) and the stack has grown
    // past the recorded depth.
    if (s == nullptr || s->return_depth < 0 || core::env_count(kSelectionStack) <= s->return_depth) return cerr::kOk;
    const int field = s->lookup_field;
    // Only the top entry is used; anything else above the recorded depth is dropped with it.
    const std::string text(core::env_top(kSelectionStack).view());
    // The window's entries go, whatever they give.
    core::env_truncate(kSelectionStack, s->return_depth);
    s->return_depth = -1;
    const std::size_t semicolon = text.find(';');
    const std::string_view value_part = trim(std::string_view(text).substr(0, semicolon));
    // For "x*2;Total;Tax" the value is "x*2" and names becomes "Total,Tax"; with no ";" there are
    // no names.
    std::string names = semicolon == std::string::npos ? std::string() : text.substr(semicolon + 1);
    std::replace(names.begin(), names.end(), ';', ',');
    std::string value;
    if (!value_part.empty()) {
        const core::ScratchScope scope;
        const core::StrVal v = expr::expr_eval_text(core::strval_of(value_part));
        if (const core::ErrCode e = core::strval_error_of(v); e >= cerr::kFirstError) return e;
        value.assign(v.view());
    }
    // An empty value part stores the empty text, so the field is cleared as if typed.
    if (const core::ErrCode e = field_store(state, field, value, store_flag::kTyped)) return e;
    for (int i = 1, n = list_entries(names); i <= n; ++i) {
        // The state is looked up again for each name because the store or a previous recompute may
        // have closed it.
        s = screen_state_at(state);
        const ScreenDef* def = s != nullptr ? screen_def_at(s->def) : nullptr;
        if (def == nullptr) return cerr::kOk;
        const int listed = def_field_named(*def, trim(list_entry(names, i)));
        if (listed == 0) continue;
        if (const core::ErrCode e = field_recompute(state, listed, recompute_flag::kRecord | recompute_flag::kAssign))
            return e;
    }
    return cerr::kOk;
}

}  // namespace vtl::screens
