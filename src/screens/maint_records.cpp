/*
 * Carries out the toolbar's record actions on a maintenance window's main file.
 * maint_record_action turns an action number into a flag word, asks for confirmation or refuses a
 * changed key 1, and runs maint_save_step, which writes inside a transaction. It then runs SAVED$,
 * moves with maint_move inside the IK$(1) range, runs SET$ for a new record, and either recomputes
 * or clears the form before it sets the mode. Codes below kFirstError are statuses that the flow
 * branches on; codes at or above it are failures that end the action. The window is looked up
 * again with maint_window_of after the steps that run statements or recompute fields, rather than
 * keeping pointers from before them.
 */
#include "screens/maint_records.h"

#include <algorithm>

#include "core/arena.h"
#include "data/declarations.h"
#include "data/file_ref.h"
#include "data/key_ranges.h"
#include "data/navigation.h"
#include "data/record_actions.h"
#include "data/record_buffer.h"
#include "data/record_command.h"
#include "data/transaction.h"
#include "expr/language/evaluator.h"
#include "platform/key_actions.h"
#include "screens/field_store.h"
#include "screens/maint_fields.h"
#include "screens/param_list.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_report.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;
namespace maint = platform::maint;

// Any of these bits in an action's flags means the action has a save step; with none of them,
// maint_save_step writes nothing.
constexpr std::uint16_t kSaveBits = 0x0F00;
// A rewrite always uses the full word, whatever save bits the action itself carried.
constexpr std::uint16_t kRewrite = 0x0F00;
constexpr std::uint16_t kInsert = 0x0D00;
// Stripped from the low byte before it is used as move flags.
constexpr std::uint8_t kSearchMark = 0x40;
constexpr std::uint8_t kMoveOrClear = data::move_flag::kClear | data::move_flag::kMoveBits;
// Statuses 1 to 9 have an entry in message 0023; any higher status shows no text.
constexpr int kStatusEntries = 9;

using Window = MaintWindow;

// Non-zero codes below kFirstError are statuses such as End, KeyExists or Duplicate, which the
// callers branch on instead of failing.
bool failed(core::ErrCode e) { return e >= cerr::kFirstError; }

// A key that cannot be read comes back empty, so it counts as blank.
std::string key_of(int file, int key, int part) {
    std::string out;
    if (data::dat_key_value(file, key, part, out) != cerr::kOk) out.clear();
    return out;
}

// An empty text is blank too, since no non-space character is found.
bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool starts_with(int file, std::string_view prefix) {
    std::string key;
    data::FileRef ref;
    if (data::dat_ref(file, ref) != cerr::kOk) return false;
    // A current key of 0 is read as key 1.
    const int current = ref.ctrl->current_key == 0 ? 1 : ref.ctrl->current_key;
    if (data::dat_key_value(file, current, 1, key) != cerr::kOk) return false;
    return std::string_view(key).starts_with(prefix);
}

// The smallest key text above every key that starts with the prefix; empty
// when there is none (the prefix is all 0xFF).
std::string above_prefix(std::string prefix) {
    while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) prefix.pop_back();
    // Example: "AB\xFF" loses its trailing 0xFF to become "AB", and then its last byte goes up by
    // one to give "AC".
    if (!prefix.empty()) prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    return prefix;
}

// Leaves the buffer empty and answers End, so the form is cleared instead of showing a record
// outside the range.
core::ErrCode outside(int file) {
    data::dat_clear(file, false);
    return data::status_code(data::Status::End);
}

// Runs a statement parameter of the window (SAVED$, SET$'s second entry).
core::ErrCode run_statement(std::string_view text) {
    // An absent statement is no error.
    if (blank(text)) return cerr::kOk;
    const core::ScratchScope scope;
    const core::ErrCode e = expr::expr_check(core::strval_of(text));
    // A non-failure status from the check is reported as plain success.
    return failed(e) ? e : cerr::kOk;
}

}  // namespace

// Each member stays 0 or null once an earlier lookup fails, so checking `s`, `def` or `file` is
// enough for a caller.
MaintWindow maint_window_of(int state) {
    MaintWindow w;
    w.s = screen_state_at(state);
    if (w.s != nullptr) w.def = screen_def_at(w.s->def);
    if (w.def != nullptr) w.file = w.def->main_file;
    return w;
}

bool maint_record_stored(int file) {
    data::FileRef ref;
    // A closed or unknown file holds no stored record.
    if (data::dat_ref(file, ref) != cerr::kOk || !ref.open()) return false;
    return ref.ctrl->buffer_record != data::kNoRecord;
}

bool maint_record_changed(int file) { return data::dat_changed(file); }

std::string maint_status_text(core::ErrCode status) {
    // Example: status 5 gives the fifth comma entry of message 0023; status 0 or 10 gives an empty
    // text.
    if (status == cerr::kOk || status > kStatusEntries) return {};
    return std::string(shell::msg_field(shell::msg("0023").view(), status));
}

std::string maint_key_prefix(int state, int key) {
    const Window w = maint_window_of(state);
    if (w.def == nullptr) return {};
    // Only the IK$ element of the given key is read from the window's parameters.
    std::string text = param_read(w.def->params, "IK$(" + std::to_string(key) + ")");
    // A text array's element is written quoted, as text names are.
    if (text.size() >= 2 && text.front() == '"' && text.find('"', 1) == text.size() - 1)
        text = text.substr(1, text.size() - 2);
    // A blank IK$ gives an empty prefix, which maint_move treats as no range.
    if (blank(text)) return {};
    const core::ScratchScope scope;
    const core::StrVal v = expr::expr_eval_text(core::strval_of(text));
    // An IK$ whose evaluation fails also gives no range, rather than an error.
    if (core::strval_error_of(v) != cerr::kOk) return {};
    return std::string(v.view());
}

core::ErrCode maint_move(int file, std::uint8_t flags, std::string_view prefix) {
    const core::ErrCode status = data::dat_move(file, flags);
    // With no prefix, after a failure, or for a clear, the plain move's answer stands.
    if (prefix.empty() || failed(status) || (flags & data::move_flag::kClear) != 0) return status;
    // A move that already lands on a record inside the range needs no correction.
    if (maint_record_stored(file) && starts_with(file, prefix)) return status;
    const core::ScratchScope scope;
    switch (flags & data::move_flag::kMoveBits) {
        case data::move_flag::kTop: {
            // The first record of the range.
            const core::ErrCode s = data::dat_find(file, data::kKeepKey, core::strval_of(prefix), 0);
            if (failed(s)) return s;
            // Any status other than 0 from the find (for example End) means there is no record in
            // range, so the buffer is cleared.
            return s == cerr::kOk ? s : outside(file);
        }
        case data::move_flag::kBottom: {
            // The last record of the range: the one before the first key
            // above it (or the file's last one).
            const std::string above = above_prefix(std::string(prefix));
            // Example: prefix "AB" looks for "AC". If the find answers End (or the prefix was all
            // 0xFF), the file's last record is tried; otherwise the record before the one found is
            // tried.
            core::ErrCode s = above.empty() ? data::status_code(data::Status::End)
                                            : data::dat_find(file, data::kKeepKey, core::strval_of(above), 0);
            if (failed(s)) return s;
            s = data::dat_move(file, s == data::status_code(data::Status::End) ? data::move_flag::kBottom
                                                                              : data::move_flag::kPrevious);
            if (failed(s)) return s;
            // The record reached still has to start with the prefix, as the range may hold no
            // records at all.
            if (s == cerr::kOk && starts_with(file, prefix)) return s;
            return outside(file);
        }
        // A relative move such as next or previous that leaves the range stops there with the
        // buffer cleared; it does not skip ahead.
        default: return outside(file);
    }
}

namespace {

// A record write with its rules is one transaction: whatever fails, the
// record and every record its rules changed are left as they were.
core::ErrCode atomic_command(std::uint16_t flags, int file, core::StrVal rules, core::StrVal key) {
    // Only a failure rolls back. A status below kFirstError, such as Duplicate, is committed and
    // returned.
    data::txn_begin();
    const core::ErrCode e = data::dat_command(flags, file, rules, key);
    if (failed(e)) {
        data::txn_rollback();
        return e;
    }
    // A failed commit is answered instead of the command's own status.
    if (const core::ErrCode c = data::txn_commit()) return c;
    return e;
}

}  // namespace

// Order of the checks: no file or no save bits, then search mode, then delete, then rewrite of a
// stored record, then insert of a new one. Only the last three can write.
core::ErrCode maint_save_step(int state, std::uint16_t flags, bool insert, bool* wrote) {
    *wrote = false;
    const Window w = maint_window_of(state);
    // `wrote` is set to false first, so each early return reports that nothing was written.
    if (w.file == 0 || (flags & kSaveBits) == 0) return cerr::kOk;
    if (w.s->mode == maint_mode::kSearch) return cerr::kOk;
    const std::string rules = param_read(w.def->params, "RELOPT%");
    const core::ScratchScope scope;
    const core::StrVal rule_list = core::strval_of(rules);
    const core::StrVal no_key = core::strval_empty();
    const std::uint16_t operation = flags & data::command_flag::kOperation;
    if (operation == data::command_flag::kDelete) {
        // Deleting on a new form, where the buffer holds no record, does nothing.
        if (!maint_record_stored(w.file)) return cerr::kOk;
        const core::ErrCode e = atomic_command(flags & kSaveBits, w.file, rule_list, no_key);
        *wrote = e == cerr::kOk;
        return e;
    }
    const bool stored = maint_record_stored(w.file);
    if (stored && !insert) {
        // A stored record that was not changed is not rewritten.
        if (!maint_record_changed(w.file)) return cerr::kOk;
        const core::ErrCode e = atomic_command(kRewrite, w.file, rule_list, no_key);
        *wrote = e == cerr::kOk;
        return e;
    }
    // A new form that was left as NEW prepared it is not inserted, unless INS asked for it.
    if (!insert && !maint_record_changed(w.file)) return cerr::kOk;
    // A new record: its key 1 must be given, and not be in the file.
    if (blank(key_of(w.file, 1, 1))) {
        data::FileRef ref;
        // The status is also left on the file, where the file's own status is read.
        if (data::dat_ref(w.file, ref) == cerr::kOk) ref.ctrl->status = data::status_code(data::Status::KeyExists);
        return data::status_code(data::Status::KeyExists);
    }
    // Reached for a new record, and also for INS over a stored one, which is inserted as a new
    // record.
    const core::ErrCode e = atomic_command(kInsert, w.file, rule_list, no_key);
    *wrote = e == cerr::kOk || e == data::status_code(data::Status::Duplicate);
    return e;
}

core::ErrCode maint_clear(int state) {
    const Window w = maint_window_of(state);
    if (w.s == nullptr) return cerr::kOk;
    // The buffer is emptied only when it holds a record. The form is recomputed in every case, so
    // form and buffer stay in step.
    if (w.file != 0 && maint_record_stored(w.file)) data::dat_clear(w.file, false);
    return fields_recompute_all(state, recompute_set::kCleared);
}

// Actions outside 1 to the size of kActionFlags, or a window with no main file, do nothing and
// answer 0.
core::ErrCode maint_record_action(int state, int action) {
    Window w = maint_window_of(state);
    if (w.s == nullptr || w.file == 0 || action < 1 || action > static_cast<int>(std::size(data::kActionFlags)))
        return cerr::kOk;
    w.s->status_text.clear();
    int n = action;
    const bool stored = maint_record_stored(w.file);
    // SVE on a new form becomes NEW's flags, so it inserts what was typed.
    if (n == maint::kSve && !stored) n = maint::kNew;
    std::uint16_t flags = data::kActionFlags[n - 1];
    if (flags == data::kUnknownAction) return cerr::kOk;
    // Bits named in VOIDMODE% are removed from the action's flags. Without save bits the save step
    // is skipped, and without move bits the move is skipped.
    flags &= static_cast<std::uint16_t>(~param_int(w.def->params, "VOIDMODE%"));
    const bool deleting = (flags & data::command_flag::kOperation) == data::command_flag::kDelete;
    // Confirmation, or the refusal of a changed key.
    if (deleting) {
        if (!stored || w.s->mode == maint_mode::kSearch) return cerr::kOk;
        if (shell::confirm(shell::msg("0025").view()) != 1) return cerr::kOk;
    } else if (stored && key_of(w.file, 1, 1) != key_of(w.file, 1, 2)) {
        w.s->status_text = std::string(shell::msg("0024").view());
        if (const core::ErrCode e = maint_key_restore(state, 1)) return e;
        return cerr::kOk;
    }
    bool wrote = false;
    // The save step inserts only for INS; any other action inserts only a new record.
    const core::ErrCode saved = maint_save_step(state, flags, n == maint::kIns, &wrote);
    if (failed(saved)) return saved;
    w = maint_window_of(state);
    // Duplicate goes on like 0 because the record was written. Any other status, such as 5 for a
    // key that exists or is blank, stops the action.
    if (saved != cerr::kOk && saved != data::status_code(data::Status::Duplicate)) {
        // Refused: nothing written, the form keeps what was typed.
        w.s->status_text = maint_status_text(saved);
        return cerr::kOk;
    }
    if (wrote)
        if (const core::ErrCode e = run_statement(param_read(w.def->params, "SAVED$"))) return e;
    const std::uint8_t move = static_cast<std::uint8_t>(flags & 0xFF & ~kSearchMark);
    core::ErrCode status = saved;
    bool moved = false;
    // RLD moves even when its flags hold no move bits. The IK$(1) range applies only while the
    // window uses key 1.
    if ((move & kMoveOrClear) != 0 || n == maint::kRld) {
        const std::string prefix = w.s->key_index == 1 ? maint_key_prefix(state, 1) : std::string();
        status = maint_move(w.file, move, prefix);
        if (failed(status)) return status;
        moved = true;
    }
    w = maint_window_of(state);
    const bool cleared_for_new = moved && (move & data::move_flag::kClear) != 0;
    if (cleared_for_new) {
        if (const core::ErrCode e = run_statement(param_read(w.def->params, "SET$", 2))) return e;
        // What SET$ puts into the new record is no change of the person's.
        data::dat_copy_buffer(w.file, data::CopyDirection::WorkingToSaved);
        // After NEW the status line shows nothing, whatever the move answered.
        status = cerr::kOk;
    }
    w = maint_window_of(state);
    w.s->status_text = maint_status_text(status);
    // A move that found no record clears the form, so the form never shows a record the buffer
    // does not hold.
    const bool shows_record = cleared_for_new || (moved && maint_record_stored(w.file));
    core::ErrCode e = shows_record ? fields_recompute_all(state, recompute_set::kShown) : maint_clear(state);
    if (failed(e)) return e;
    w = maint_window_of(state);
    if (w.s != nullptr) {
        // Example: NEW gives mode 8, NXT onto a record gives mode 3, and NXT past the end gives
        // mode 2.
        w.s->mode = cleared_for_new ? maint_mode::kNew : shows_record ? maint_mode::kEdit : maint_mode::kSearch;
        // A new record is typed from its first field.
        if (cleared_for_new) w.s->cur_field = 0;
    }
    return cerr::kOk;
}

}  // namespace vtl::screens
