/*
 * Serves the actions of maintenance windows. maint_action_win turns the runtime into a window
 * state, hands the action to maint_action and then refreshes the window unless it closed.
 * maint_action chooses by action code among Esc, a scanned code, the maintenance parameters
 * (search form, repeated search, key button, record actions), next key, close, find by key and
 * save; any other code goes to form_field_action with navigate as its navigation step. The search
 * state (mode, key_index, search_condition, find_pending, status_text) lives in the ScreenState
 * reached through maint_window_of, which is read again after each call that may change or close
 * the window. navigate sets find_pending on leaving the last key field in search mode, and
 * maint_follow_up answers that once with 41.
 */
#include "screens/maint_action.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "data/declarations.h"
#include "data/field_access.h"
#include "data/file_ref.h"
#include "data/key_ranges.h"
#include "data/key_value.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "expr/formatting/format_value.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "platform/key_actions.h"
#include "screens/accept.h"
#include "screens/controls.h"
#include "screens/dispatch.h"
#include "screens/field_focus.h"
#include "screens/field_store.h"
#include "screens/field_window.h"
#include "screens/maint_fields.h"
#include "screens/maint_records.h"
#include "screens/maint_view.h"
#include "screens/maint_window.h"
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

constexpr int kNextKey = 27;
// The repeated search moves from the current record in the given direction with kScanFirst,
// whereas search_form moves to the top first and then locates with kNext alone.
constexpr std::uint8_t kSearchForward = data::move_flag::kNext | data::move_flag::kScanFirst;
constexpr std::uint8_t kSearchBackward = data::move_flag::kPrevious | data::move_flag::kScanFirst;

using Window = MaintWindow;

// Answering kCloseResult tells maint_action_win not to refresh a window that is gone.
core::ErrCode close(int state) {
    maint_close(state);
    return kCloseResult;
}

// The key button: in search mode it moves to the next key; from any other mode it returns to
// search mode and clears the fields.
core::ErrCode back_to_search(int state) {
    Window w = maint_window_of(state);
    if (w.s->mode == maint_mode::kSearch) return maint_next_key(state);
    w.s->mode = maint_mode::kSearch;
    return maint_clear(state);
}

core::ErrCode escape(int state) {
    Window w = maint_window_of(state);
    // Leaving a changed record asks message 0018 first; any answer but 1 leaves mode and record as
    // they were.
    if (w.s->mode >= maint_mode::kEdit && w.file != 0 && maint_record_changed(w.file)) {
        if (shell::confirm(shell::msg("0018").view()) != 1) return cerr::kOk;
        if (const core::ErrCode e = maint_clear(state)) return e;
    }
    // maint_clear may have changed the state, so the window is read again.
    w = maint_window_of(state);
    if (w.file == 0 || w.s->mode <= 1) return close(state);
    if (w.s->mode == maint_mode::kSearch) {
        // Without BEGINFLD% search mode is the first mode and Esc closes; with it Esc steps back
        // to header mode.
        if (param_read(w.def->params, "BEGINFLD%").empty()) return close(state);
        w.s->mode = maint_mode::kHeader;
        return cerr::kOk;
    }
    w.s->mode = maint_mode::kSearch;
    w.s->status_text.clear();
    return maint_clear(state);
}

// The search form: one condition item per field of the main file; the
// first record that meets every condition given is shown.
core::ErrCode search_form(int state) {
    Window w = maint_window_of(state);
    if (w.file == 0) return cerr::kOk;
    std::string items;
    const auto fields = data::decl_fields(w.file);
    // One item per field, for example a text field NAME of type A and width 30 gives
    // 'NAME:':'A30':FN$TRIM(NAME{})== and a numeric CODE of N6 gives 'CODE:':'N6':CODE{}==.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Each field's name is built in its own scratch scope, released before the next field.
        const core::ScratchScope scope;
        const std::string name(data::field_name(w.file, static_cast<int>(i) + 1).view());
        if (!items.empty()) items += ',';
        // Text fields are compared without the blanks that pad them.
        const char type = fields[i].type;
        const bool text = type == 'A' || type == 'B' || type == 'C' || type == 'P';
        const std::string target = text ? "FN$TRIM(" + name + "{})" : name + "{}";
        items += "'" + name + ":':'" + type + std::to_string(fields[i].width) + "':" + target + "==";
    }
    data::dat_set_current_file(w.file);
    const AcceptResult r = accept(shell::msg("0096").view(), items, true);
    // A cancelled form is no error; the window stays as it was.
    if (r.status == cerr::kCancelled) return cerr::kOk;
    if (r.status != cerr::kOk) return r.status;
    // The window may have closed while the form was open; then nothing is stored.
    w = maint_window_of(state);
    if (w.s == nullptr) return cerr::kOk;
    w.s->search_condition = r.condition;
    // The search starts from the top, so the first record meeting the condition is the one shown.
    const core::ErrCode top = data::dat_move(w.file, data::move_flag::kTop);
    if (top >= cerr::kFirstError) return top;
    const core::ScratchScope scope;
    const core::ErrCode found = data::dat_locate(w.file, data::move_flag::kNext, core::strval_of(r.condition),
                                                 core::strval_empty(), nullptr);
    if (found >= cerr::kFirstError) return found;
    w = maint_window_of(state);
    if (found == cerr::kOk) {
        w.s->mode = maint_mode::kEdit;
        return fields_recompute_all(state, recompute_set::kShown);
    }
    // A miss (a status below kFirstError) goes back to the top, shows the status and returns to an
    // empty search mode.
    data::dat_move(w.file, data::move_flag::kTop);
    w.s->status_text = maint_status_text(found);
    w.s->mode = maint_mode::kSearch;
    return maint_clear(state);
}

// LST and BLS: the next or previous record that meets the last search.
core::ErrCode search_again(int state, bool forward) {
    Window w = maint_window_of(state);
    // Without an earlier search there is nothing to repeat.
    if (w.file == 0 || w.s->search_condition.empty()) return cerr::kOk;
    const core::ScratchScope scope;
    const core::ErrCode found =
        data::dat_locate(w.file, forward ? kSearchForward : kSearchBackward,
                         core::strval_of(w.s->search_condition), core::strval_empty(), nullptr);
    if (found >= cerr::kFirstError) return found;
    w = maint_window_of(state);
    w.s->status_text = maint_status_text(found);
    // A hit is shown in edit mode only when maint_record_stored also holds; otherwise the window
    // falls back to search mode with the status text.
    if (found == cerr::kOk && maint_record_stored(w.file)) {
        w.s->mode = maint_mode::kEdit;
        return fields_recompute_all(state, recompute_set::kShown);
    }
    w.s->mode = maint_mode::kSearch;
    return maint_clear(state);
}

core::ErrCode maintenance(int state, int parameter) {
    switch (parameter) {
        case maint::kFnd: return search_form(state);
        case maint::kLst: return search_again(state, true);
        case maint::kBls: return search_again(state, false);
        case maint::kBackToSearch: return back_to_search(state);
        // Confirm does nothing here; every other parameter is a record action.
        case maint::kConfirm: return cerr::kOk;
        default: return maint_record_action(state, parameter);
    }
}

core::ErrCode navigate(int state, int step) {
    Window w = maint_window_of(state);
    const int cur = form_current_field(*w.s);
    // Enter on an empty field with a window opens it.
    if (step > 0 && cur != 0 && last_key() == platform::key_index::kEnter &&
        (w.def->fields[static_cast<std::size_t>(cur) - 1].flags & field_flag::kHasWindow) != 0 &&
        field_text(*w.s, cur).empty())
        return field_window_open(state, cur);
    // Only a forward move checks the field being left; an error keeps the focus where it is.
    if (step > 0 && cur != 0)
        if (const core::ErrCode e = field_check(state, cur)) return e;
    w = maint_window_of(state);
    const std::vector<int> allowed = maint_allowed_fields(*w.s);
    if (allowed.empty()) return cerr::kOk;
    if (step > 0 && w.s->mode == maint_mode::kSearch && w.file != 0) {
        const std::vector<int> key = maint_key_fields(*w.def, w.s->key_index);
        int last = 0;
        // The last allowed field in edit order that belongs to the current key; leaving it forward
        // asks for the find instead of moving on.
        for (const int f : allowed)
            if (std::find(key.begin(), key.end(), f) != key.end()) last = f;
        if (cur != 0 && cur == last) {
            w.s->find_pending = true;
            return cerr::kOk;
        }
    }
    auto at = std::find(allowed.begin(), allowed.end(), cur);
    const std::ptrdiff_t index = at == allowed.end() ? -1 : at - allowed.begin();
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(allowed.size());
    // The order wraps: with 4 fields, forward from index 3 goes to 0; backward from index 0, or
    // from a field not in the list (index -1), goes to 3.
    const std::ptrdiff_t next = step > 0 ? (index + 1) % count : index <= 0 ? count - 1 : index - 1;
    form_focus_field(*w.s, allowed[static_cast<std::size_t>(next)]);
    return cerr::kOk;
}

// A code read by the scanner (in _SCAN$) for the current field: SCANWIN$
// answering 1 empties the field and opens its window; otherwise SCANSET$,
// when given, is the field's new text and the focus moves on.
core::ErrCode scanned(int state) {
    Window w = maint_window_of(state);
    const int field = form_current_field(*w.s);
    if (field == 0) return cerr::kOk;
    const std::string window = param_read(w.def->params, "SCANWIN$", field);
    if (!window.empty()) {
        const core::ScratchScope scope;
        // Results at or above kFirstError are errors; only 1 opens the window.
        const core::ErrCode answer = expr::expr_condition(core::strval_of(window));
        if (answer >= cerr::kFirstError) return answer;
        if (answer == 1) {
            if (const core::ErrCode e = field_store(state, field, "", store_flag::kTyped)) return e;
            return field_window_open(state, field);
        }
    }
    const std::string set = param_read(w.def->params, "SCANSET$", field);
    if (set.empty()) return cerr::kOk;
    std::string text;
    {
        // The evaluated text is copied out before the scratch scope releases it.
        const core::ScratchScope scope;
        const core::StrVal v = expr::expr_eval_text(core::strval_of(set));
        if (const core::ErrCode e = core::strval_error_of(v)) return e;
        text.assign(v.view());
    }
    if (const core::ErrCode e = field_store(state, field, text, store_flag::kTyped)) return e;
    // The focus moves on as for a forward key, so the new text is checked first.
    return navigate(state, 1);
}

}  // namespace

core::ErrCode maint_next_key(int state) {
    Window w = maint_window_of(state);
    if (w.file == 0) return cerr::kOk;
    const data::FileDecl* decl = data::decl_file(w.file);
    // Without a declaration the file counts as having one key; key_index cycles 1 to keys, so with
    // 3 keys 3 goes back to 1.
    const int keys = decl != nullptr ? std::max<int>(decl->key_count, 1) : 1;
    w.s->key_index = w.s->key_index >= keys ? 1 : w.s->key_index + 1;
    data::FileRef ref;
    // The key is switched on the file only when it is open; answers below kFirstError are not
    // failures.
    if (data::dat_ref(w.file, ref) == cerr::kOk && ref.open()) {
        const core::ErrCode e = data::dat_use_key(ref, w.s->key_index);
        if (e >= cerr::kFirstError) return e;
    }
    return cerr::kOk;
}

core::ErrCode maint_find_by_key(int state) {
    Window w = maint_window_of(state);
    if (w.file == 0) return cerr::kOk;
    const int key = w.s->key_index;
    // The prefix from maint_key_prefix comes first; only when it is empty is the key built from
    // the record buffer.
    std::string text = maint_key_prefix(state, key);
    if (text.empty()) {
        if (const core::ErrCode e = data::dat_key_value(w.file, key, 1, text)) return e;
        const data::KeyDecl* k = data::decl_key(w.file, key);
        if (key > 1 && k != nullptr && maint_key_fields(*w.def, key).size() == 1)
            while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    // An empty or all-blank key finds nothing; the window stays in search mode on the next key.
    if (text.find_first_not_of(' ') == std::string::npos) {
        w.s->mode = maint_mode::kSearch;
        return maint_next_key(state);
    }
    const core::ScratchScope scope;
    const core::ErrCode status = data::dat_find(w.file, key, core::strval_of(text), data::find_flag::kKeyFill);
    if (status >= cerr::kFirstError) return status;
    w = maint_window_of(state);
    // A hit clears the status and shows the record in edit mode; any other status below
    // kFirstError is a miss.
    if (status == cerr::kOk) {
        w.s->status_text.clear();
        w.s->mode = maint_mode::kEdit;
        return fields_recompute_all(state, recompute_set::kFound);
    }
    // Not there: what was typed stays, ready for a new record on key 1.
    w.s->status_text = maint_status_text(status);
    if (key == 1) w.s->mode = maint_mode::kNew;
    // The key fields are redisplayed from the buffer so that what was typed stays visible.
    for (const int field : maint_key_fields(*w.def, key))
        if (const core::ErrCode e = field_recompute(state, field, recompute_set::kFound)) return e;
    return cerr::kOk;
}

core::ErrCode maint_action(int state, int action) {
    Window w = maint_window_of(state);
    if (w.def == nullptr) return cerr::kOk;
    // The action carries a code and a parameter, split by action_of and action_parameter.
    const int code = platform::action_of(action);
    switch (code) {
        case act::kEscape: return escape(state);
        case act::kScanMessage: return scanned(state);
        case act::kPrefixedText: return cerr::kOk;
        case act::kMaintenance: {
            // Text typed in the focused field but not yet stored is stored first, so the record
            // action sees it; save does the same.
            if (const core::ErrCode e = maint_read_back(state)) return e;
            return maintenance(state, platform::action_parameter(action));
        }
        case kNextKey: return maint_next_key(state);
        case act::kSystemClose:
        case kWindowClosed: return close(state);
        case kFindByKey: return maint_find_by_key(state);
        case kSave:
            if (const core::ErrCode e = maint_read_back(state)) return e;
            return maint_record_action(state, maint::kSve);
        default: {
            core::ErrCode result = cerr::kOk;
            // form_field_action calls navigate for moves and leaves its answer in result.
            form_field_action(state, action, &navigate, &result);
            return result;
        }
    }
}

core::ErrCode maint_action_win(int runtime, int action) {
    const int state = screen_state_of_runtime(runtime);
    ScreenState* s = screen_state_at(state);
    if (s == nullptr) return cerr::kOk;
    if (platform::action_of(action) == act::kFormFocus) {
        const std::vector<int> allowed = maint_allowed_fields(*s);
        if (!allowed.empty() && form_current_field(*s) == 0) form_focus_field(*s, allowed.front());
        // The window is refreshed only when field_selection_return took an entry off the selection
        // stack and the window still exists.
        const int waiting = core::env_count(kSelectionStack);
        const core::ErrCode result = field_selection_return(state);
        if (core::env_count(kSelectionStack) != waiting && screen_state_at(state) != nullptr) maint_refresh(state);
        return result;
    }
    const core::ErrCode result = maint_action(state, action);
    if (result != kCloseResult && screen_state_at(state) != nullptr) maint_refresh(state);
    return result;
}

// -1 asks for nothing; the flag is cleared so a pending find is answered only once.
int maint_follow_up(int runtime, int, int, int) {
    ScreenState* s = screen_state_at(screen_state_of_runtime(runtime));
    if (s == nullptr || !s->find_pending) return -1;
    s->find_pending = false;
    return kFindByKey;
}

}  // namespace vtl::screens
