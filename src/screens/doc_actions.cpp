/*
 * Runs document-window actions on a LineList and on the lines file named in DocSetup. Line insert
 * and delete are gated by a condition read from the parameter file and followed by an optional
 * statement. Writing a line looks up its stored record by key, runs the WRITELINS$ statement and
 * condition on the row, and then inserts or rewrites the record inside a transaction. The outcome
 * goes into _IER and, when tracing is on, into a trace line. Moving to the next row writes the
 * current row first, then either steps forward or appends a row read from the file or a blank one.
 * Toolbar masks hold one bit per mode zone, and a set bit disables the button.
 */
#include "screens/doc_actions.h"

#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "data/key_value.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/record_command.h"
#include "data/file_ctrl.h"
#include "data/file_ref.h"
#include "data/transaction.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "screens/param_list.h"
#include "shell/messages/error_log.h"

namespace vtl::screens {

namespace {

using core::ErrCode;

bool failed(ErrCode e) { return e >= core::err::kFirstError; }

// 1 to go on, else the condition's value or failure.
ErrCode condition_of(std::string_view text) {
    // An empty condition counts as true.
    if (text.empty()) return 1;
    core::ScratchScope scope;
    const ErrCode c = expr::expr_condition(core::strval_of(text));
    return c;
}

ErrCode line_action(std::string_view params, std::string_view name, LineList& list, bool insert) {
    const std::string text = param_read(params, name);
    // Entry 1 of the parameter is the condition and entry 2 the statement. Only a value of exactly
    // 1 goes on; 0 or a failure is returned unchanged and the list is untouched.
    const ErrCode c = condition_of(list_entry(text, 1));
    if (c != 1) return c;
    if (ErrCode e = insert ? lines_insert(list) : lines_delete(list)) return e;
    const std::string_view statement = list_entry(text, 2);
    if (statement.empty()) return core::err::kOk;
    core::ScratchScope scope;
    return expr::expr_check(core::strval_of(statement));
}

// Yields the value of key 1 built from the record buffer of the given part, or empty when there is
// no such key or the buffer reports an error.
std::string key_of(int file, int part) {
    const data::KeyDecl* key = data::decl_key(file, 1);
    const core::StrVal record = data::dat_get_buffer(file, part);
    if (key == nullptr || core::strval_error_of(record) != 0) return {};
    return data::key_value_of(*key, record.view());
}

// The user name: the third entry of the configuration list, unquoted.
std::string user_name() {
    const std::string list(core::env_get(core::env::kSettings, core::env::kDatabase).view());
    std::string user(list_entry(list, 3));
    // Only a matching pair of quotes is removed: "x" gives x, while a lone quote character is kept
    // as it is.
    if (user.size() >= 2 && (user.front() == '"' || user.front() == '\'') && user.back() == user.front())
        user = user.substr(1, user.size() - 2);
    return user;
}

}  // namespace

ErrCode doc_line_insert(std::string_view params, LineList& list) { return line_action(params, "LNINS$", list, true); }
ErrCode doc_line_delete(std::string_view params, LineList& list) { return line_action(params, "LNDEL$", list, false); }

std::string doc_trace_line(std::string_view user, std::string_view command, int ier, int status, std::string_view key,
                           std::string_view key_read, std::string_view data) {
    return "User:" + std::string(user) + " Cmd:" + std::string(command) + " IER:" + std::to_string(ier) +
           " IER():" + std::to_string(status) + " Key:<" + std::string(key) + "> Keyr:<" + std::string(key_read) +
           "> Data:<" + std::string(data) + ">";
}

ErrCode doc_nav_write_line(const DocSetup& setup, LineList& list, int line, std::string_view header_key) {
    const DocWrite write = doc_write_of(param_read(setup.params, "WRITELINS$"));
    expr::sysvar_set(expr::SysVar::LNum, static_cast<std::int16_t>(line));
    const std::string key = doc_line_key(setup, header_key, line);
    // The record counts as present only when the find succeeds and the buffer's key equals the
    // line's key exactly; a successful find on another key does not count.
    const bool had_record = data::dat_find(setup.lines, 1, core::strval_of(key), 0) == 0 && key_of(setup.lines, 1) == key;
    // Without a stored record the buffer is cleared, so the row statement does not start from
    // another line's data.
    if (!had_record) data::dat_clear(setup.lines, false);
    std::string row(list.row(line));
    if (ErrCode e = doc_run_on_row(list, row, write.statement)) return e;
    const ErrCode c = doc_condition_on_row(list, row, write.condition);
    if (failed(c)) return c;
    // If the condition is not 1, the row is blanked in the list, nothing is written, and kBadData
    // is returned.
    if (c != 1) {
        lines_store(list, line, lines_blank_row(list));
        return core::err::kBadData;
    }
    // An existing record that the statement left unchanged is not written again.
    if (!data::dat_changed(setup.lines) && had_record) return core::err::kOk;
    namespace cf = data::command_flag;
    const std::uint16_t flags = had_record ? (cf::kRewrite | cf::kCheckKey) : (cf::kInsert | cf::kCheckKey);
    const std::string rules = doc_rule_list(write.rules, setup.lines_rule_base);
    data::txn_begin();
    const ErrCode s = data::dat_command(flags, setup.lines, core::strval_of(rules), core::strval_of(write.key));
    // A failed command is rolled back and its own status is reported; otherwise a nonzero commit
    // result takes precedence over the command status.
    const ErrCode ended = failed(s) ? data::txn_rollback() : data::txn_commit();
    const ErrCode result = failed(s) ? s : (ended != 0 ? ended : s);
    expr::sysvar_set(expr::SysVar::Ier, static_cast<std::int16_t>(result));
    // The trace line is written only while the kTraceLines bit of _TRACE is set; it logs the
    // command as SVE for a rewrite and INS for an insert.
    if ((expr::sysvar_get(expr::SysVar::Trace) & kTraceLines) != 0) {
        const core::StrVal working = data::dat_get_buffer(setup.lines, 1);
        shell::log_write(doc_trace_line(user_name(), had_record ? "SVE" : "INS", result, data::dat_status(setup.lines),
                                        key_of(setup.lines, 1), key_of(setup.lines, 2), working.view()),
                         {});
    }
    return result;
}

ErrCode doc_nav_next_row(const DocSetup& setup, LineList& list, std::string_view header_key) {
    if (list.current >= 1 && list.current <= list.count) {
        // A blank last row that was never stored is neither written nor moved past, so the cursor
        // stays on it.
        if (list.current == list.count && lines_row_blank(list.row(list.current))) {
            const std::string key = doc_line_key(setup, header_key, list.current);
            const bool stored = data::dat_find(setup.lines, 1, core::strval_of(key), 0) == 0 && key_of(setup.lines, 1) == key;
            if (!stored) return core::err::kOk;
        }
        // Any nonzero write result, warnings and kBadData included, stops the move.
        if (ErrCode e = doc_nav_write_line(setup, list, list.current, header_key); e != 0) return e;
    }
    if (list.current < list.count) {
        ++list.current;
        lines_publish(list);
        return core::err::kOk;
    }
    // When the list is at capacity, the result of lines_full is returned instead of a new row.
    if (list.count >= list.capacity) return lines_full(list);
    const int line = list.count + 1;
    const std::string key = doc_line_key(setup, header_key, line);
    const ErrCode s = data::dat_find(setup.lines, 1, core::strval_of(key), 0);
    if (failed(s)) return s;
    std::string row = lines_blank_row(list);
    expr::sysvar_set(expr::SysVar::LNum, static_cast<std::int16_t>(line));
    // If the file already has this line, the first entry of READLINS$ fills the blank row;
    // otherwise _IER is set to End and the buffer is cleared for a new line.
    if (s == 0 && key_of(setup.lines, 1) == key) {
        const std::string readlins(list_entry(param_read(setup.params, "READLINS$"), 1));
        if (ErrCode e = doc_run_on_row(list, row, readlins)) return e;
    } else {
        expr::sysvar_set(expr::SysVar::Ier, static_cast<std::int16_t>(data::Status::End));
        const core::StrVal cleared = data::dat_clear(setup.lines, true);
        if (ErrCode e = core::strval_error_of(cleared)) return e;
    }
    const bool changed = list.changed;
    if (ErrCode e = lines_append(list, row)) return e;
    // A row read from the file, or an empty one, is no change to save.
    list.changed = changed;
    list.current = line;
    lines_publish(list);
    return core::err::kOk;
}

std::array<std::uint8_t, kDocButtons> doc_toolbar_masks(int set, const DocToolbarState& state) {
    // Set 3 uses fixed masks that ignore the state.
    if (set == 3) return {0, 0x2F, 0x2F, kAlwaysOff, 0x2F, 0x2F, 0x07, 0};
    // Without a found header these buttons are disabled only in zones 0 to 2 (0x07); otherwise
    // they are always off.
    const std::uint8_t without_header = state.header_found ? 0x07 : kAlwaysOff;
    return {0,
            state.fast_find ? std::uint8_t{0x38} : kAlwaysOff,
            without_header,
            0x2F,
            0x2F,
            state.import ? std::uint8_t{0x2F} : kAlwaysOff,
            without_header,
            state.print ? std::uint8_t{0} : kAlwaysOff};
}

bool doc_button_enabled(std::uint8_t mask, int mode) {
    // Example: mask 0x07 disables the button in mode 1 but not in mode 4. The new-document bit is
    // ignored, and a zone outside 0 to 7 enables every button except those that are always off.
    const int zone = mode & ~kNewDocumentBit;
    if (mask == kAlwaysOff) return false;
    if (zone < 0 || zone > 7) return true;
    return ((mask >> zone) & 1) == 0;
}

}  // namespace vtl::screens
