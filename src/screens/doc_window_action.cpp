// The action handler of document windows: what each action code does to
// the document on screen.
//
//   21, 25+NEW   cancel: after message 0018 when the document changed, a
//                new document; in search mode Esc closes the window (with
//                BEGINFLD%: the mode becomes 0)
//   25+TOP/PRV/NXT/BOT  the header file moves (after 0018 when changed)
//                and the document found is shown
//   25+FND       the fast find (FASTFIND$ as an AcceptRun), else message
//                0010 "No definido"
//   25+SVE, 42   save, then a new document; in print mode with DOC$ the
//                printing answers 163 (message 0031) once it is saved
//   25+INS/DEL   a line inserted or deleted (LNINS$, LNDEL$): in the lines
//                zone only, elsewhere nothing
//   25+DDE       after message 0025, the document deleted
//   25+PRN       print mode on or off
//   25+101       the key button: back to search mode, or the next key
//   28, 29       the window closes
//   36           the totals
//   38           a field entered: the mode follows its zone; entering a
//                key field with BEGINFLD% first copies the fields up to
//                BEGINFLD% into the record
//   41           find by key: a hit shows the stored document, a miss on
//                key 1 starts a new document with that key
//   1, 2, 31, 32 field navigation; in the lines, past the last line field
//                to the next row, past the last line a new line; Up and
//                Down move between rows
// Other codes are the maintenance window's (maint_action.h).
#include <algorithm>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "data/declarations.h"
#include "data/navigation.h"
#include "data/record_actions.h"
#include "data/record_buffer.h"
#include "expr/formatting/format_value.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "platform/key_actions.h"
#include "screens/accept.h"
#include "screens/accept_run.h"
#include "screens/controls.h"
#include "screens/dispatch.h"
#include "screens/doc_actions.h"
#include "screens/doc_grid.h"
#include "screens/doc_import.h"
#include "screens/doc_type_list.h"
#include "screens/doc_window.h"
#include "screens/doc_zones.h"
#include "screens/field_focus.h"
#include "screens/field_store.h"
#include "screens/field_window.h"
#include "screens/maint_action.h"
#include "screens/maint_fields.h"
#include "screens/maint_records.h"
#include "screens/param_list.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_report.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;
namespace act = platform::action;
namespace maint = platform::maint;
using maint_code::kCloseResult;
using maint_code::kFindByKey;
using maint_code::kSave;
using maint_code::kWindowClosed;

constexpr int kTotals = 36;
constexpr int kFastFindOptions = 2;
constexpr int kFastFindHook = 8;
constexpr int kScrStatLines = 32;
constexpr std::uint8_t kSearchMark = 0x40;
constexpr int kPrintOffEntry = 12;
constexpr int kPrintOnEntry = 13;

using Doc = DocView;

Doc doc_of(int state) { return doc_view(state); }

bool failed(core::ErrCode e) { return e >= cerr::kFirstError; }

int current_field(const ScreenState& s) {
    const int focused = field_of_control(platform::window_layer().focused_control(s.window));
    return focused != 0 ? focused : s.cur_field;
}

bool in_lines(const ScreenState& s) { return doc_zone_part(s.mode) == doc_zone::kLines; }

// With a document-type field, the fields up to it go into the header
// record when a key field is entered, so that the key is found beside them.
core::ErrCode header_fields_to_record(int state) {
    const Doc w = doc_of(state);
    if (doc_zone_part(w.s->mode) != doc_zone::kKey || param_read(w.def->params, "BEGINFLD%").empty())
        return cerr::kOk;
    const int last = std::min(w.def->begin_field + 1, w.def->field_count);
    for (int f = 1; f <= last; ++f) {
        const std::string text = field_text(*screen_state_at(state), f);
        if (const core::ErrCode e = field_store(state, f, text, store_flag::kWriteThrough)) return e;
    }
    return cerr::kOk;
}

// The fields that take input in the window's mode, in edit order; a
// stored document's key 1 stays as it was read.
std::vector<int> allowed_fields(const Doc& w) {
    std::vector<int> allowed = maint_allowed_fields(*w.s);
    if (w.s->mode != maint_mode::kSearch && (w.s->mode & kNewDocumentBit) == 0 && maint_record_stored(w.def->main_file)) {
        const std::vector<int> key = maint_key_fields(*w.def, 1);
        std::erase_if(allowed, [&](int f) { return std::find(key.begin(), key.end(), f) != key.end(); });
    }
    return allowed;
}

std::vector<int> allowed_line_fields(const Doc& w) {
    std::vector<int> out;
    for (const int f : allowed_fields(w))
        if (doc_is_line_field(*w.def, f)) out.push_back(f);
    return out;
}

// Into the lines from a field outside them: the current line (a first,
// blank one when there is none).
core::ErrCode enter_lines(int state, bool from_end) {
    Doc w = doc_of(state);
    LineList& list = w.d->lines;
    if (list.count == 0) {
        if (const core::ErrCode e = lines_append(list, lines_blank_row(list))) return e;
        doc_grid_fill(state);
    }
    if (list.current < 1) list.current = 1;
    if (const core::ErrCode e = doc_line_load(state)) return e;
    w = doc_of(state);
    const std::vector<int> fields = allowed_line_fields(w);
    if (fields.empty()) return cerr::kOk;
    doc_focus_field(*w.s, from_end ? fields.back() : fields.front());
    return cerr::kOk;
}

// Out of the lines to a field outside them, the current line written back.
core::ErrCode leave_lines(int state, int field) {
    if (const core::ErrCode e = doc_line_write_back(state)) return e;
    Doc w = doc_of(state);
    doc_focus_field(*w.s, field);
    return cerr::kOk;
}

// Forward or back from a line field.
core::ErrCode navigate_lines(int state, int step, bool by_row, int cur) {
    Doc w = doc_of(state);
    LineList& list = w.d->lines;
    const std::vector<int> fields = allowed_line_fields(w);
    const std::vector<int> allowed = allowed_fields(w);
    if (by_row) {
        if (step < 0) {
            if (list.current <= 1) return cerr::kOk;
            if (const core::ErrCode e = doc_go_to_line(state, list.current - 1)) return e;
        } else if (list.current < list.count) {
            if (const core::ErrCode e = doc_go_to_line(state, list.current + 1)) return e;
        } else {
            return doc_start_line(state);
        }
        w = doc_of(state);
        doc_focus_field(*w.s, cur);
        return cerr::kOk;
    }
    const auto at = std::find(fields.begin(), fields.end(), cur);
    const std::ptrdiff_t index = at == fields.end() ? -1 : at - fields.begin();
    if (step > 0) {
        if (index >= 0 && index + 1 < static_cast<std::ptrdiff_t>(fields.size())) {
            doc_focus_field(*w.s, fields[static_cast<std::size_t>(index + 1)]);
            return cerr::kOk;
        }
        if (list.current < list.count) return doc_go_to_line(state, list.current + 1);
        // Past the last line: a new one, unless this one is still blank;
        // then on to the summary when it takes input.
        if (const core::ErrCode e = doc_line_write_back(state)) return e;
        w = doc_of(state);
        if (list.current >= 1 && !lines_row_blank(w.d->lines.row(list.current))) return doc_start_line(state);
        const int hi = std::max(w.def->first_nav, w.def->last_nav);
        for (const int f : allowed)
            if (f > hi) return leave_lines(state, f);
        return cerr::kOk;
    }
    if (index > 0) {
        doc_focus_field(*w.s, fields[static_cast<std::size_t>(index - 1)]);
        return cerr::kOk;
    }
    if (list.current > 1) {
        if (const core::ErrCode e = doc_go_to_line(state, list.current - 1)) return e;
        w = doc_of(state);
        if (!fields.empty()) doc_focus_field(*w.s, fields.back());
        return cerr::kOk;
    }
    const int lo = std::min(w.def->first_nav, w.def->last_nav);
    int before = 0;
    for (const int f : allowed)
        if (f < lo) before = f;
    return before != 0 ? leave_lines(state, before) : cerr::kOk;
}

core::ErrCode navigate(int state, int step, bool by_row) {
    Doc w = doc_of(state);
    const int cur = current_field(*w.s);
    if (step > 0 && cur != 0 && !by_row && last_key() == platform::key_index::kEnter &&
        (w.def->fields[static_cast<std::size_t>(cur) - 1].flags & field_flag::kHasWindow) != 0 &&
        field_text(*w.s, cur).empty())
        return field_window_open(state, cur);
    if (step > 0 && cur != 0)
        if (const core::ErrCode e = field_check(state, cur)) return e;
    w = doc_of(state);
    if (cur != 0 && doc_is_line_field(*w.def, cur)) return navigate_lines(state, step, by_row, cur);
    const std::vector<int> allowed = allowed_fields(w);
    if (allowed.empty()) return cerr::kOk;
    if (step > 0 && w.s->mode == maint_mode::kSearch) {
        // The last field of the key asks for the find.
        const std::vector<int> key = maint_key_fields(*w.def, w.s->key_index);
        int last = 0;
        for (const int f : allowed)
            if (std::find(key.begin(), key.end(), f) != key.end()) last = f;
        if (cur != 0 && cur == last) {
            w.s->find_pending = true;
            return cerr::kOk;
        }
    }
    const auto at = std::find(allowed.begin(), allowed.end(), cur);
    const std::ptrdiff_t index = at == allowed.end() ? -1 : at - allowed.begin();
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(allowed.size());
    const std::ptrdiff_t next = step > 0 ? (index + 1) % count : index <= 0 ? count - 1 : index - 1;
    const int target = allowed[static_cast<std::size_t>(next)];
    if (doc_is_line_field(*w.def, target)) return enter_lines(state, step < 0);
    doc_focus_field(*w.s, target);
    return cerr::kOk;
}

// Asks before the changes on screen are lost (a text typed and not yet
// stored counts): true to go on.
bool may_drop_changes(int state) {
    // In search mode the form holds what to find, nothing to lose.
    if (doc_view(state).s->mode == maint_mode::kSearch) return true;
    if (!doc_changed(state) && !maint_typed_unstored(state)) return true;
    return shell::confirm(shell::msg("0018").view()) == 1;
}

core::ErrCode close(int state) {
    doc_window_close(state);
    return kCloseResult;
}

core::ErrCode escape(int state, bool may_close) {
    Doc w = doc_of(state);
    const bool editing = w.s->mode >= maint_mode::kEdit || (w.s->mode & kNewDocumentBit) != 0;
    if (editing && !may_drop_changes(state)) return cerr::kOk;
    w = doc_of(state);
    w.s->status_text.clear();
    if (w.s->mode == maint_mode::kSearch || w.s->mode < maint_mode::kSearch) {
        if (!may_close) return doc_new_document(state);
        if (w.s->mode == maint_mode::kSearch && !param_read(w.def->params, "BEGINFLD%").empty()) {
            w.s->mode = maint_mode::kHeader;
            return cerr::kOk;
        }
        return close(state);
    }
    return doc_new_document(state);
}

// A stored document found: its fields, lines and totals, edit mode.
core::ErrCode show_found(int state, std::uint16_t recompute) {
    if (recompute != 0)
        if (const core::ErrCode e = fields_recompute_all(state, recompute)) return e;
    const core::ErrCode shown = doc_show_document(state);
    Doc w = doc_of(state);
    if (w.s != nullptr) {
        w.s->mode = maint_mode::kEdit;
        w.s->cur_field = 0;
    }
    return shown;
}

core::ErrCode move(int state, int action) {
    if (!may_drop_changes(state)) return cerr::kOk;
    Doc w = doc_of(state);
    // From a new document the next note is the first, the previous the last.
    if (!maint_record_stored(w.def->main_file)) {
        if (action == maint::kNxt) action = maint::kTop;
        if (action == maint::kPrv) action = maint::kBot;
    }
    const std::uint8_t flags =
        static_cast<std::uint8_t>(data::kActionFlags[action - 1] & 0xFF & ~kSearchMark);
    const std::string prefix = w.s->key_index == 1 ? maint_key_prefix(state, 1) : std::string();
    const core::ErrCode status = maint_move(w.def->main_file, flags, prefix);
    if (failed(status)) return status;
    w = doc_of(state);
    if (status == cerr::kOk && maint_record_stored(w.def->main_file)) return show_found(state, recompute_set::kShown);
    const std::string text = maint_status_text(status);
    if (const core::ErrCode e = doc_new_document(state)) return e;
    w = doc_of(state);
    w.s->status_text = text;
    return cerr::kOk;
}

core::ErrCode find_by_key(int state) {
    Doc w = doc_of(state);
    const core::ErrCode e = maint_find_by_key(state);
    if (failed(e)) return e;
    w = doc_of(state);
    if (w.s->mode == maint_mode::kEdit && maint_record_stored(w.def->main_file)) {
        const core::ErrCode shown = show_found(state, 0);
        if (failed(shown) || shown == cerr::kDataOutBound) return shown;
        return cerr::kOk;
    }
    if (w.s->mode == maint_mode::kNew) {
        // A new document with the key typed: on to the next field.
        lines_clear(w.d->lines);
        lines_publish(w.d->lines);
        w.d->header_key.clear();
        doc_grid_fill(state);
        if (const core::ErrCode l = doc_line_load(state)) return l;
        w = doc_of(state);
        w.s->mode = maint_mode::kNew | doc_zone::kKey;
        return navigate(state, 1, false);
    }
    return cerr::kOk;
}

core::ErrCode fast_find(int state) {
    Doc w = doc_of(state);
    const std::string args = param_read(w.def->params, "FASTFIND$");
    if (args.empty()) {
        shell::message_box(shell::msg("0010").view(), shell::msg("0012").view(), static_cast<int>(shell::BoxKind::Info));
        return cerr::kOk;
    }
    if (!may_drop_changes(state)) return cerr::kOk;
    const core::ErrCode e = accept_run(args, kFastFindOptions, kFastFindHook);
    if (failed(e)) return e;
    w = doc_of(state);
    if (w.s == nullptr || !maint_record_stored(w.def->main_file)) return cerr::kOk;
    // The document the find left in the header file, from its last key
    // field on.
    const core::ErrCode shown = show_found(state, recompute_set::kFound);
    w = doc_of(state);
    const std::vector<int> key = maint_key_fields(*w.def, w.s->key_index);
    if (!key.empty()) w.s->cur_field = key.back();
    return shown == cerr::kDataOutBound ? shown : (failed(shown) ? shown : cerr::kOk);
}

core::ErrCode save(int state) {
    if (const core::ErrCode e = maint_read_back(state)) return e;
    Doc w = doc_of(state);
    if (in_lines(*w.s))
        if (const core::ErrCode e = doc_line_write_back(state)) return e;
    w = doc_of(state);
    const int header = w.def->main_file;
    const bool header_changed = maint_record_changed(header) || !maint_record_stored(header);
    if ((w.s->opt_flags & kOptionEditMode) != 0 && (header_changed || w.d->lines.changed)) {
        w.s->status_text = maint_status_text(7);
        return cerr::kOk;
    }
    const core::ErrCode e = w.d->lines.kind == DocMode::Navigation
                                ? doc_save_header(w.d->setup)
                                : doc_save(w.d->setup, w.d->lines, header_changed, w.d->header_key);
    w = doc_of(state);
    if (e != cerr::kOk) {
        // The list as the save left it (blank lines dropped).
        doc_grid_fill(state);
        if (const core::ErrCode l = doc_line_load(state)) return l;
        if (e < cerr::kCancelled) {
            doc_of(state).s->status_text = maint_status_text(e);
            return cerr::kOk;
        }
        return e;
    }
    const std::string saved = param_read(w.def->params, "SAVED$");
    if (!saved.empty()) {
        const core::ScratchScope scope;
        const core::ErrCode s = expr::expr_check(core::strval_of(saved));
        if (failed(s)) return s;
    }
    w = doc_of(state);
    const bool print = w.d->print && !param_read(w.def->params, "DOC$").empty();
    if (const core::ErrCode n = doc_new_document(state)) return n;
    if (print) return core::env_set_error_text(cerr::kNotHandled, shell::msg("0031"), false);
    return cerr::kOk;
}

core::ErrCode delete_document(int state) {
    Doc w = doc_of(state);
    if (!maint_record_stored(w.def->main_file)) return cerr::kOk;
    if (shell::confirm(shell::msg("0025").view()) != 1) return cerr::kOk;
    w = doc_of(state);
    const core::ErrCode e = doc_delete(w.d->setup, w.d->header_key);
    if (e != cerr::kOk) {
        if (e < cerr::kCancelled) {
            doc_of(state).s->status_text = maint_status_text(e);
            return cerr::kOk;
        }
        return e;
    }
    return doc_new_document(state);
}

core::ErrCode line_action(int state, bool insert) {
    Doc w = doc_of(state);
    if (!in_lines(*w.s)) return cerr::kOk;
    if (const core::ErrCode e = doc_line_write_back(state)) return e;
    w = doc_of(state);
    const core::ErrCode e =
        insert ? doc_line_insert(w.d->setup.params, w.d->lines) : doc_line_delete(w.d->setup.params, w.d->lines);
    if (failed(e)) return e;
    doc_grid_fill(state);
    if (const core::ErrCode l = doc_line_load(state)) return l;
    if (const core::ErrCode t = doc_totals_show(state)) return t;
    w = doc_of(state);
    const std::vector<int> fields = allowed_line_fields(w);
    if (!fields.empty()) doc_focus_field(*w.s, fields.front());
    return cerr::kOk;
}

// IMP: lines taken from the import's scan, appended; nothing written.
core::ErrCode import_lines(int state) {
    Doc w = doc_of(state);
    if (in_lines(*w.s))
        if (const core::ErrCode e = doc_line_write_back(state)) return e;
    w = doc_of(state);
    const core::ErrCode e = doc_import(w.d->setup, w.d->lines);
    w = doc_of(state);
    if (w.d == nullptr) return cerr::kOk;
    if (w.d->lines.current < 1 && w.d->lines.count > 0) w.d->lines.current = 1;
    doc_grid_fill(state);
    if (const core::ErrCode l = doc_line_load(state)) return l;
    if (const core::ErrCode t = doc_totals_show(state)) return t;
    return e == cerr::kCancelled ? cerr::kOk : e;
}

core::ErrCode print_mode(int state) {
    Doc w = doc_of(state);
    w.d->print = !w.d->print;
    w.s->status_text = std::string(
        shell::msg_field(shell::msg("0027").view(), w.d->print ? kPrintOnEntry : kPrintOffEntry));
    return cerr::kOk;
}

core::ErrCode back_to_search(int state) {
    Doc w = doc_of(state);
    if (w.s->mode == maint_mode::kSearch) return maint_next_key(state);
    if (!may_drop_changes(state)) return cerr::kOk;
    return doc_new_document(state);
}

core::ErrCode maintenance(int state, int parameter) {
    switch (parameter) {
        case maint::kNew: return escape(state, false);
        case maint::kTop:
        case maint::kPrv:
        case maint::kNxt:
        case maint::kBot: return move(state, parameter);
        case maint::kFnd: return fast_find(state);
        case maint::kSve: return save(state);
        case maint::kIns: return line_action(state, true);
        case maint::kDel: return line_action(state, false);
        case maint::kImp: return import_lines(state);
        case maint::kDde: return delete_document(state);
        case maint::kPrn: return print_mode(state);
        case maint::kBackToSearch: return back_to_search(state);
        default: return cerr::kOk;
    }
}

// Up, Page Up, Down and Page Down choose in the document-type list while
// it is shown.
bool type_list_key(DocWindow& d, int action, core::ErrCode* result) {
    if (d.type_list.field == 0) return false;
    const int code = platform::action_of(action);
    const int parameter = platform::action_parameter(action);
    const bool paging = code == act::kMaintenance && (parameter == maint::kPrv || parameter == maint::kNxt);
    if (code != act::kLineUp && code != act::kLineDown && !paging) return false;
    return doc_type_list_key_index(d.type_list, last_key(), result);
}

}  // namespace

core::ErrCode doc_action(int state, int action) {
    Doc w = doc_of(state);
    if (!w.ok()) return cerr::kOk;
    if (core::ErrCode chosen = cerr::kOk; type_list_key(*w.d, action, &chosen)) return chosen;
    switch (platform::action_of(action)) {
        case act::kEscape: return escape(state, true);
        case act::kMaintenance: {
            if (const core::ErrCode e = maint_read_back(state)) return e;
            return maintenance(state, platform::action_parameter(action));
        }
        case act::kSystemClose:
        case kWindowClosed: return close(state);
        case kTotals: return doc_totals_show(state);
        case act::kFieldEntered:
            if (in_lines(*w.s)) expr::sysvar_flag(static_cast<int>(expr::SysVar::ScrStat), kScrStatLines, true);
            screen_field_entered(*w.s);
            doc_follow_zone(*w.s);
            if (const core::ErrCode e = header_fields_to_record(state)) return e;
            w = doc_of(state);
            return doc_type_list_follow(w.d->type_list, state, w.s->cur_field);
        case kFindByKey: return find_by_key(state);
        case kSave: return save(state);
        case act::kNextField: return navigate(state, 1, false);
        case act::kPreviousField: return navigate(state, -1, false);
        case act::kLineDown: return navigate(state, 1, in_lines(*w.s));
        case act::kLineUp: return navigate(state, -1, in_lines(*w.s));
        default: return maint_action(state, action);
    }
}

core::ErrCode doc_action_win(int runtime, int action) {
    const int state = screen_state_of_runtime(runtime);
    if (doc_window_of(state) == nullptr) return cerr::kOk;
    if (platform::action_of(action) == act::kFormFocus) {
        doc_refresh(state);
        return cerr::kOk;
    }
    const core::ErrCode result = doc_action(state, action);
    if (result != kCloseResult && doc_window_of(state) != nullptr) doc_refresh(state);
    return result;
}

}  // namespace vtl::screens
