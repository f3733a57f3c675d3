/*
 * Converts typed or computed texts into a field's stored form and spreads each store to the
 * control, the screen buffer and the main record. It can also run the field's statement and
 * recompute its refresh list. target resolves a state number and a 1-based field number to the
 * live definition entry. field_store does the writing, and field_recompute picks a source text and
 * then stores it with kControl, kBuffer and kForce. The running and visited byte arrays stop a
 * store from starting its own statement again and stop a refresh from recomputing a field twice.
 * alarm_check evaluates ALARM$ entries into pass, 126 or a code.
 */
#include "screens/field_store.h"

#include <algorithm>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "data/field_access.h"
#include "data/file_ref.h"
#include "expr/formatting/format_value.h"
#include "expr/language/evaluator.h"
#include "expr/values/numbers.h"
#include "screens/controls.h"
#include "screens/form_text.h"
#include "screens/param_list.h"
#include "shell/messages/catalogue.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;

// The resolved state, definition and field entry of one store; the pointers are valid only until
// something changes the screen tables.
struct Target {
    ScreenState* state = nullptr;
    ScreenDef* def = nullptr;
    ScreenField* field = nullptr;
};

bool target(int state, int field, Target* out) {
    out->state = screen_state_at(state);
    if (out->state == nullptr) return false;
    out->def = screen_def_at(out->state->def);
    // Field numbers are 1-based, so field 1 is fields[0], and 0 or anything past field_count
    // fails.
    if (out->def == nullptr || field < 1 || field > out->def->field_count) return false;
    out->field = &out->def->fields[static_cast<std::size_t>(field) - 1];
    return true;
}

std::string_view rtrim(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The stored form of a typed text.
core::ErrCode convert(const ScreenField& f, std::string_view text, std::string* out) {
    const core::ScratchScope scope;
    // fmt_store works in the scratch scope, so the result is copied into out before the scope
    // ends.
    const core::StrVal stored = expr::fmt_store(f.type, core::strval_of(text), f.buf_width);
    if (const core::ErrCode e = core::strval_error_of(stored)) return e;
    out->assign(stored.view());
    return cerr::kOk;
}

// What the control shows for a stored text.
std::string display(const ScreenField& f, std::string_view stored) {
    // Types P, A, B and C show their stored text as it is, less trailing blanks, and skip the
    // display formatter.
    if (f.type == 'P' || f.type == 'A' || f.type == 'B' || f.type == 'C') return std::string(rtrim(stored));
    const core::ScratchScope scope;
    const core::StrVal shown = expr::fmt_display(f.type, core::strval_of(stored), f.input_limit);
    // If formatting fails, the control falls back to the stored text rather than showing nothing.
    if (core::strval_error_of(shown) != cerr::kOk) return std::string(rtrim(stored));
    std::string out(shown.view());
    // Numeric types lose their leading padding instead, so " 12.50" shows as "12.50"; other types
    // lose trailing blanks.
    if (!type_is_numeric(f.type)) out = std::string(rtrim(out));
    else out.erase(0, std::min(out.find_first_not_of(' '), out.size()));
    return out;
}

// Whether the record field already holds the value: its text read as the
// form reads it gives the same stored text. The record then keeps its own
// text ("6.5" and "6.50" are one price), so that only a changed value is
// rewritten in the form's way.
bool record_holds(const ScreenField& f, std::string_view stored, bool raw) {
    const core::ScratchScope scope;
    const core::StrVal now = data::field_value(f.file, f.field);
    if (core::strval_error_of(now) != cerr::kOk) return false;
    std::string as_read;
    // A raw store compares against the record text cut to the buffer width, unconverted. Otherwise
    // the record text goes through the same conversion as a typed text before the comparison.
    if (raw) as_read.assign(now.view().substr(0, static_cast<std::size_t>(f.buf_width)));
    else if (convert(f, now.view(), &as_read) != cerr::kOk) return false;
    if (f.type != 'F') as_read = std::string(rtrim(as_read));
    return as_read == stored;
}

void show(const ScreenState& s, int field, const ScreenField& f, std::string_view stored) {
    platform::WindowLayer& layer = platform::window_layer();
    const platform::ControlId id = field_control(field);
    if (s.window == platform::kNoWindow || !layer.control_exists(s.window, id)) return;
    layer.set_text(s.window, id, display(f, stored));
    // The checked state follows the stored text's first character, so a stored "1" checks a check
    // control and anything else, empty included, unchecks it.
    layer.set_checked(s.window, id, !stored.empty() && stored.front() == '1');
}

core::ErrCode field_failed(int field, std::string_view text, core::ErrCode code) {
    const core::ScratchScope scope;
    const std::string n = std::to_string(field);
    // Builds catalogue message 0017 from the field number and the failing text and sets it as the
    // error text for code.
    const core::StrVal message = shell::msg_format("0017", {core::FormatArg(n), core::FormatArg(text)});
    core::env_set_error_text(code, message, true);
    return code;
}

// The closure of one store: fields recomputed once each.
core::ErrCode refresh(int state, std::string_view list, std::vector<std::uint8_t>& visited) {
    for (int i = 1, n = list_entries(list); i <= n; ++i) {
        Target t;
        // The target is resolved again on each pass because each recompute can run statements that
        // change the screen tables; a state that is gone ends the refresh quietly.
        if (!target(state, 1, &t)) return cerr::kOk;
        std::string_view name = list_entry(list, i);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        const int field = def_field_named(*t.def, rtrim(name));
        // Unknown names and fields already visited in this store are skipped, so a cycle such as A
        // refreshing B and B refreshing A ends.
        if (field == 0 || visited[static_cast<std::size_t>(field)] != 0) continue;
        visited[static_cast<std::size_t>(field)] = 1;
        if (const core::ErrCode e = field_recompute(state, field, recompute_flag::kRecord | recompute_flag::kAssign))
            return e;
        // After its own recompute, a field's refresh list is followed depth-first before the next
        // entry of the current list.
        if (!target(state, field, &t)) return cerr::kOk;
        const std::string next(def_text(*t.def, t.field->upd_fields));
        if (const core::ErrCode e = refresh(state, next, visited)) return e;
    }
    return cerr::kOk;
}

}  // namespace

std::string field_text(const ScreenState& state, int field) {
    const ScreenDef* def = screen_def_at(state.def);
    if (def == nullptr || field < 1 || field > def->field_count) return {};
    const ScreenField& f = def->fields[static_cast<std::size_t>(field) - 1];
    // A buffer shorter than the field's slice gives the empty text rather than a partial one.
    if (static_cast<std::size_t>(f.buf_offset + f.buf_width) > state.values.size()) return {};
    const std::string_view text = std::string_view(state.values).substr(static_cast<std::size_t>(f.buf_offset),
                                                                        static_cast<std::size_t>(f.buf_width));
    return std::string(f.type == 'F' ? text : rtrim(text));
}

std::string field_value_text(const ScreenState& state, int field) {
    std::string text = field_text(state, field);
    const ScreenDef* def = screen_def_at(state.def);
    if (def == nullptr || field < 1 || field > def->field_count) return text;
    if (type_is_numeric(def->fields[static_cast<std::size_t>(field) - 1].type)) {
        text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
        // A numeric field whose buffer is blank reads as "0".
        if (text.empty()) text = "0";
    }
    return text;
}

core::ErrCode field_store(int state, int field, std::string_view text, std::uint16_t flags) {
    Target t;
    if (!target(state, field, &t)) return cerr::kDataOutBound;
    ScreenField& f = *t.field;
    std::string stored;
    // A raw store needs both the caller's kRaw and the field's kRawStore; otherwise the text is
    // converted.
    const bool raw = (flags & store_flag::kRaw) != 0 && (f.flags & field_flag::kRawStore) != 0;
    if (raw) {
        stored.assign(text.substr(0, static_cast<std::size_t>(f.buf_width)));
    } else if (const core::ErrCode e = convert(f, text, &stored)) {
        return e;
    }
    // Only the optional date type F keeps its trailing blanks.
    if (f.type != 'F') stored = std::string(rtrim(stored));
    if ((flags & store_flag::kControl) != 0) show(*t.state, field, f, stored);
    // before is read before the buffer is written, so changed compares the old buffer text with
    // the new stored text.
    const std::string before = field_text(*t.state, field);
    const bool changed = before != stored || (flags & store_flag::kForce) != 0;
    if ((flags & store_flag::kBuffer) != 0 && f.buf_width > 0) {
        std::string padded = stored.substr(0, static_cast<std::size_t>(f.buf_width));
        padded.resize(static_cast<std::size_t>(f.buf_width), ' ');
        // The slice is padded or cut to exactly buf_width, so the offsets of the other fields in
        // values never move.
        t.state->values.replace(static_cast<std::size_t>(f.buf_offset), padded.size(), padded);
    }
    if ((flags & store_flag::kWriteThrough) != 0 && (f.flags & field_flag::kMainFile) != 0 &&
        !record_holds(f, stored, raw)) {
        const core::ScratchScope scope;
        if (const core::ErrCode e = data::field_set(f.file, f.field, core::strval_of(stored))) return e;
    }
    // An unchanged value without kForce stops here, after the control, buffer and record have been
    // written but before any statement or refresh runs.
    if (!changed) return cerr::kOk;
    const bool runs = (f.flags & (field_flag::kPerforms | field_flag::kUpdates)) != 0;
    if (!runs || (flags & (store_flag::kStatement | store_flag::kRefresh)) == 0) return cerr::kOk;
    // The running byte is indexed by field number and guards against re-entry: a store caused by
    // this field's own statement or refresh does not start them again.
    if (t.state->running[static_cast<std::size_t>(field)] != 0) return cerr::kOk;
    t.state->running[static_cast<std::size_t>(field)] = 1;
    core::ErrCode result = cerr::kOk;
    // Both texts are copied before anything runs, because the statement may change the definition
    // they come from.
    const std::string statement(def_text(*t.def, f.perform_stmt));
    const std::string list(def_text(*t.def, f.upd_fields));
    if ((flags & store_flag::kStatement) != 0 && !statement.empty()) {
        const core::ScratchScope scope;
        result = expr::expr_check(core::strval_of(statement));
    }
    if (result == cerr::kOk && (flags & store_flag::kRefresh) != 0 && !list.empty()) {
        // visited has field_count + 1 slots so that 1-based field numbers index it directly, and
        // the stored field is marked first so that it is never recomputed by its own list.
        std::vector<std::uint8_t> visited(static_cast<std::size_t>(t.def->field_count) + 1, 0);
        visited[static_cast<std::size_t>(field)] = 1;
        result = refresh(state, list, visited);
    }
    // The state is looked up again because the statement may have closed it; the guard is cleared
    // only if the state still exists.
    if (ScreenState* s = screen_state_at(state)) s->running[static_cast<std::size_t>(field)] = 0;
    return result;
}

core::ErrCode field_recompute(int state, int field, std::uint16_t flags) {
    Target t;
    if (!target(state, field, &t)) return cerr::kDataOutBound;
    const ScreenField& f = *t.field;
    std::string text;
    bool raw = false;
    // Only the exact flag word 0 keeps the buffer text; it is stored again raw.
    if (flags == recompute_flag::kKeep) {
        text = field_text(*t.state, field);
        raw = true;
    } else if ((flags & recompute_flag::kSaved) != 0) {
        // A saved copy shorter than the slice leaves text empty, so the field is cleared.
        if (static_cast<std::size_t>(f.buf_offset + f.buf_width) <= t.state->saved.size())
            text = t.state->saved.substr(static_cast<std::size_t>(f.buf_offset), static_cast<std::size_t>(f.buf_width));
        raw = true;
    } else {
        const bool bound = (f.flags & field_flag::kFileBound) != 0;
        // dat_resolve(0) is compared with the field's file to tell whether the field is bound to
        // the current record file.
        const bool current_file = bound && data::dat_resolve(0) == f.file;
        std::string source;
        if ((flags & recompute_flag::kRecord) != 0 && current_file) {
            source = "record";
        } else if ((flags & recompute_flag::kAssign) != 0 && (f.flags & field_flag::kComputed) != 0) {
            source = def_text(*t.def, f.assign_expr);
            const core::ScratchScope scope;
            const core::StrVal value = expr::expr_eval_text(core::strval_of(source));
            // An evaluation error is reported through message 0017, naming the ASSIGN$ text.
            if (const core::ErrCode e = core::strval_error_of(value)) return field_failed(field, source, e);
            text.assign(value.view());
            source.clear();
        } else if ((flags & recompute_flag::kClear) == 0 && bound) {
            source = "record";
        }
        // The record is read in two cases: with kRecord for the current file, or without kClear
        // for any bound field when ASSIGN$ was not used.
        if (source == "record") {
            const core::ScratchScope scope;
            const core::StrVal value = data::field_value(f.file, f.field);
            if (const core::ErrCode e = core::strval_error_of(value))
                return field_failed(field, "(File:" + std::to_string(f.file) + ", Field:" + std::to_string(f.field) + ")", e);
            text.assign(value.view());
            raw = true;
        }
    }
    // Recomputes always redraw the control and rewrite the buffer, even when the text is the same.
    // They never write through or run statements.
    std::uint16_t store = store_flag::kControl | store_flag::kBuffer | store_flag::kForce;
    if (raw) store |= store_flag::kRaw;
    const core::ErrCode e = field_store(state, field, text, store);
    // Only real errors (from kFirstError on) get the 0017 message; lower codes pass through
    // unchanged.
    if (e != cerr::kOk && e >= cerr::kFirstError) return field_failed(field, text, e);
    return e;
}

core::ErrCode fields_recompute_all(int state, std::uint16_t flags) {
    const ScreenState* s = screen_state_at(state);
    const ScreenDef* def = s != nullptr ? screen_def_at(s->def) : nullptr;
    if (def == nullptr) return cerr::kOk;
    for (int i = 1; i <= def->field_count; ++i)
        if (const core::ErrCode e = field_recompute(state, i, flags)) return e;
    return cerr::kOk;
}

core::ErrCode alarm_check(std::string_view entry) {
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    // An entry of blanks only passes.
    if (entry.empty()) return cerr::kOk;
    std::string message;
    std::string_view condition = entry;
    if (entry.front() == '\'' || entry.front() == '"') {
        const std::size_t close = entry.find(entry.front(), 1);
        // A leading quoted text becomes the message only when something follows the closing quote;
        // an entry that is only a quoted text is evaluated whole as the condition.
        if (close != std::string_view::npos && close + 1 < entry.size()) {
            const core::ScratchScope scope;
            const core::StrVal text = expr::expr_eval_text(core::strval_of(entry.substr(0, close + 1)));
            if (core::strval_error_of(text) == cerr::kOk) message.assign(text.view());
            condition = entry.substr(close + 1);
        }
    }
    while (!condition.empty() && condition.front() == ' ') condition.remove_prefix(1);
    const core::ScratchScope scope;
    expr::Value value;
    const core::ErrCode type = expr::expr_eval_value(core::strval_of(condition), &value);
    // Evaluation codes from kCancelled up are returned as they are.
    if (type >= cerr::kCancelled) return type;
    std::int64_t result = 0;
    // A text result leaves result at 0 and fails. A number is divided by num_unit() and truncated,
    // so a value of 1.5 counts as 1 and passes.
    if (!value.text) result = value.n / expr::num_unit();
    if (result == 1) return cerr::kOk;
    // Results from 2 to 0xFFFF are returned as the error code itself; 0, negatives and larger
    // values fail with kBadData and the message (empty when none was given).
    if (result >= 2 && result <= 0xFFFF) return static_cast<core::ErrCode>(result);
    return core::env_set_error_text(cerr::kBadData, core::strval_of(message), false);
}

core::ErrCode field_check(int state, int field) {
    Target t;
    // A state or field that cannot be resolved is not checked and passes.
    if (!target(state, field, &t)) return cerr::kOk;
    return alarm_check(def_text(*t.def, t.field->alarm_expr));
}

std::string quote_value(std::string_view value) {
    // Single quotes are used unless the value holds one, so "it's" becomes "\"it's\"".
    const char q = value.find('\'') == std::string_view::npos ? '\'' : '"';
    return q + std::string(value) + q;
}

std::string fields_value_list(const ScreenState& state) {
    const ScreenDef* def = screen_def_at(state.def);
    std::string out;
    if (def == nullptr) return out;
    for (int i = 1; i <= def->field_count; ++i) {
        if (i > 1) out += ',';
        // Values are taken as programs read them, so a blank numeric field is listed as '0'.
        out += quote_value(field_value_text(state, i));
    }
    return out;
}

}  // namespace vtl::screens
