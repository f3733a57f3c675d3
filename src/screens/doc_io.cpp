/*
 * Moves a document between the window's line list and its header and lines files, and evaluates
 * window texts over one row at a time. A RowScope installs row_var in the field-variable hook
 * slot, so that while a statement or condition runs, names of the list's columns read and write
 * one row string, and every other name goes to the hook that was there before. Reading walks the
 * lines file from the header key with a near find and then next moves, stopping once key 1 no
 * longer starts with the header key. Saving runs the totals, the line checks and the CHECK event,
 * then opens a transaction that writes the header, writes each line under its computed key, and
 * deletes the line records whose numbers were not written. Any failure inside the transaction
 * rolls it back.
 */
#include "screens/doc_io.h"

#include <algorithm>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "core/pending_error.h"
#include "data/declarations.h"
#include "data/field_access.h"
#include "data/file_ctrl.h"
#include "data/file_ref.h"
#include "data/key_value.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/record_command.h"
#include "data/transaction.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_store.h"
#include "screens/context.h"
#include "screens/doc_event.h"
#include "screens/field_store.h"
#include "screens/param_list.h"

namespace vtl::screens {

namespace {

using core::ErrCode;
namespace cf = data::command_flag;

// What the maintenance window writes: check the key and rewrite with both
// rules, check the key and insert with the new-record rules, delete with
// the old-record rules.
constexpr std::uint16_t kRewrite = cf::kRewrite | cf::kCheckKey;
constexpr std::uint16_t kInsert = cf::kInsert | cf::kCheckKey;
constexpr std::uint16_t kDelete = cf::kDelete;

// The field whose declared width sets how wide the blank-padded line number is in a line key.
constexpr std::string_view kLineField = "N_LINE";

using FieldVarHook = core::StrVal(int, core::StrVal, core::StrVal);

// The line field names answer from the scope's row; others go on to the
// hook that was installed before.
core::StrVal row_var(int mode, core::StrVal name, core::StrVal value) {
    // When no list is in scope, or the name is none of its columns, the column is 0 and the name
    // goes to the saved hook; with no saved hook the answer is the kNotHandled error.
    const DocRowScope& scope = screens_context().doc_row;
    const int column = scope.list != nullptr ? lines_column(*scope.list, name.view()) : 0;
    if (column == 0) {
        auto* previous = reinterpret_cast<FieldVarHook*>(scope.previous);
        return previous != nullptr ? previous(mode, name, value) : core::strval_error(core::err::kNotHandled);
    }
    // A write goes into *scope.row, which is the caller's string and not the list; the text is cut
    // or padded to the column width.
    if (mode == expr::kVarHookWrite) {
        lines_set_cell(*scope.list, *scope.row, column, value.view());
        return core::strval_empty();
    }
    std::string text = lines_cell(*scope.list, *scope.row, column);
    // Names ending in '$' are texts; any other name with an empty cell reads as "0", so a blank
    // numeric column evaluates as zero.
    const bool is_text = !name.view().empty() && name.view().back() == '$';
    if (text.empty() && !is_text) text = "0";
    return core::arena_text(text);
}

// Installs row_var for the time of a statement over one row.
class RowScope {
public:
    // The whole current scope is saved and put back on destruction, so scopes nest. When an outer
    // scope is active (saved_.list set), the slot already holds row_var, so the outer scope's
    // previous hook is carried over instead of chaining row_var to itself.
    RowScope(const LineList& list, std::string& row) : saved_(screens_context().doc_row) {
        DocRowScope& scope = screens_context().doc_row;
        scope.previous = saved_.list != nullptr ? saved_.previous : core::hook_get(core::hook::kFieldVars);
        scope.list = &list;
        scope.row = &row;
        core::hook_set_as<FieldVarHook>(&row_var, core::hook::kFieldVars);
    }
    ~RowScope() {
        const DocRowScope mine = screens_context().doc_row;
        screens_context().doc_row = saved_;
        // Only the outermost scope restores the original hook; an inner one leaves row_var in
        // place for the outer scope it restored.
        if (saved_.list == nullptr) core::hook_set(mine.previous, core::hook::kFieldVars);
    }
    RowScope(const RowScope&) = delete;
    RowScope& operator=(const RowScope&) = delete;

private:
    DocRowScope saved_;
};

// Codes below kFirstError, such as 1 from a condition or a data status, are results and not
// failures.
bool failed(ErrCode e) { return e >= core::err::kFirstError; }

// 0 or the code of a statement that failed (125 and below are no failure).
ErrCode run(std::string_view statement) {
    // An empty statement succeeds without calling the evaluator. The ScratchScope bounds the
    // scratch space used while evaluating.
    if (statement.empty()) return core::err::kOk;
    core::ScratchScope scope;
    return expr::expr_check(core::strval_of(statement));
}

// 1 true, 0 false, or a failure.
ErrCode holds(std::string_view condition) {
    if (condition.empty()) return 1;
    core::ScratchScope scope;
    const ErrCode c = expr::expr_condition(core::strval_of(condition));
    // Any code that is not a failure and not 1 is folded to 0, so callers can test for 1 alone.
    return c == 1 || failed(c) ? c : 0;
}

// False also when the file cannot be opened; kNoRecord means the buffer holds no stored record.
bool buffer_holds_record(int file) {
    data::FileRef ref;
    return data::dat_open_ref(file, ref) == 0 && ref.ctrl->buffer_record != data::kNoRecord;
}

// Key 1's value as computed from the working buffer. It is empty when the file has no key 1 or the
// buffer cannot be got, and then a non-empty header key's prefix test fails.
std::string record_key(int file) {
    const data::KeyDecl* key = data::decl_key(file, 1);
    const core::StrVal working = data::dat_get_buffer(file, 1);
    if (key == nullptr || core::strval_error_of(working) != 0) return {};
    return data::key_value_of(*key, working.view());
}

// Writes the working record of `file` by the maintenance rule.
ErrCode write_record(int file, const DocWrite& write, int base, bool had_record) {
    // The rules are the write's numbers shifted by the file's base. A record already held is
    // rewritten only when dat_changed reports a change, and otherwise kOk is returned with nothing
    // written; anything else is inserted with the key check.
    const std::string rules = doc_rule_list(write.rules, base);
    if (had_record) {
        if (!data::dat_changed(file)) return core::err::kOk;
        return data::dat_command(kRewrite, file, core::strval_of(rules), core::strval_of(write.key));
    }
    return data::dat_command(kInsert, file, core::strval_of(rules), core::strval_of(write.key));
}

// The line number of a line record by its key (the part after the header
// key); 0 when it is none.
int line_number_of(std::string_view key, std::size_t header_len) {
    // Leading blanks of the padded number are skipped and digits are read up to the first
    // non-digit. For example, header "A01" with key "A01  12" gives 12, and a key of "A01" alone
    // gives 0.
    if (key.size() <= header_len) return 0;
    const std::string digits(key.substr(header_len));
    const std::size_t first = digits.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    int n = 0;
    for (std::size_t i = first; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) n = n * 10 + (digits[i] - '0');
    return n;
}

// Positions the lines file on the first line record of the document: true
// when there is one (its record read).
bool first_line(int lines, std::string_view header_key) {
    // Status 0 or 1 from the near find is accepted; the record belongs to the document only when
    // its key 1 starts with the header key.
    const ErrCode s = data::dat_find(lines, 1, core::strval_of(header_key), data::find_flag::kNear);
    return (s == 0 || s == 1) && record_key(lines).substr(0, header_key.size()) == header_key;
}

bool next_line(int lines, std::string_view header_key) {
    const ErrCode s = data::dat_move(lines, data::move_flag::kNext);
    // Any non-zero move status, or a key leaving the header's prefix, ends the walk.
    return s == 0 && record_key(lines).substr(0, header_key.size()) == header_key;
}

// Deletes the document's line records whose number is not in `kept`.
ErrCode delete_lines_except(const DocSetup& setup, std::string_view header_key, const std::vector<int>& kept) {
    // The deletions use WRITELINS$'s rules at the lines file's base. With an empty `kept` every
    // line record of the document is deleted, which is how doc_delete uses this. Since write_lines
    // keeps only numbers from 1 up, a record whose number reads as 0 is always deleted.
    const DocWrite write = doc_write_of(param_read(setup.params, "WRITELINS$"));
    const std::string rules = doc_rule_list(write.rules, setup.lines_rule_base);
    bool more = first_line(setup.lines, header_key);
    while (more) {
        const int n = line_number_of(record_key(setup.lines), header_key.size());
        if (std::find(kept.begin(), kept.end(), n) != kept.end()) {
            more = next_line(setup.lines, header_key);
            continue;
        }
        // The delete acts on the record just positioned, with an empty key.
        const ErrCode e = data::dat_command(kDelete, setup.lines, core::strval_of(rules), core::strval_empty());
        if (failed(e)) return e;
        // The walk restarts from the first line record after each deletion, since the delete moves
        // the file's position.
        more = first_line(setup.lines, header_key);
        // Kept lines before the next one to delete are passed again.
        while (more && std::find(kept.begin(), kept.end(),
                                 line_number_of(record_key(setup.lines), header_key.size())) != kept.end())
            more = next_line(setup.lines, header_key);
    }
    return core::err::kOk;
}

ErrCode write_header(const DocSetup& setup) {
    // A non-empty WRITECAB0$ wins. Each "%s" in it becomes NUMCAB$'s value (empty when NUMCAB$ is
    // empty), and the search resumes after the inserted text, so a value containing "%s" is not
    // expanded again. For example, "X=%s" with NUMCAB$ giving 7 becomes "X=7".
    std::string text = param_read(setup.params, "WRITECAB0$");
    if (!text.empty()) {
        const std::string numcab = param_read(setup.params, "NUMCAB$");
        core::ScratchScope scope;
        const std::string number(numcab.empty() ? std::string_view() : expr::expr_eval_text(core::strval_of(numcab)).view());
        for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + number.size()))
            text.replace(at, 2, number);
    } else {
        text = param_read(setup.params, "WRITECABS$");
    }
    const DocWrite write = doc_write_of(text);
    // Taken before the statement runs, since the statement may change the buffer; it chooses
    // between rewrite and insert.
    const bool had_record = buffer_holds_record(setup.header);
    if (ErrCode e = run(write.statement)) return e;
    const ErrCode c = holds(write.condition);
    // A false condition returns 0: no header is written, but the save still goes on to the lines.
    if (c != 1) return c;
    const ErrCode s = write_record(setup.header, write, setup.header_rule_base, had_record);
    // Besides failures, only KeyExists is passed on, which stops the save; any other status counts
    // as a written header.
    return failed(s) || s == static_cast<ErrCode>(data::Status::KeyExists) ? s : core::err::kOk;
}

ErrCode write_lines(const DocSetup& setup, LineList& list, std::string_view header_key) {
    const DocWrite write = doc_write_of(param_read(setup.params, "WRITELINS$"));
    std::vector<int> written;
    for (int line = 1; line <= list.count; ++line) {
        // _LNUM holds the line's number while its key is built and its statement runs.
        expr::sysvar_set(expr::SysVar::LNum, static_cast<std::int16_t>(line));
        const std::string key = doc_line_key(setup, header_key, line);
        // The record counts as existing only when an exact find lands on this very key. Otherwise
        // the buffer is cleared, so the insert starts from an empty record.
        const bool had_record = data::dat_find(setup.lines, 1, core::strval_of(key), 0) == 0 &&
                                record_key(setup.lines) == key;
        if (!had_record) data::dat_clear(setup.lines, false);
        // The statement and condition work on a copy of the row, so their assignments to line
        // fields do not change the list.
        std::string row(list.row(line));
        ErrCode c;
        {
            const RowScope scope(list, row);
            if (ErrCode e = run(write.statement)) return e;
            c = holds(write.condition);
        }
        if (failed(c)) return c;
        // A false condition leaves the line out of `written`, so an old record with that number is
        // deleted afterwards.
        if (c != 1) continue;
        const ErrCode s = write_record(setup.lines, write, setup.lines_rule_base, had_record);
        if (failed(s) || s == static_cast<ErrCode>(data::Status::KeyExists)) return s;
        written.push_back(line);
    }
    // _LNUM was left at the last line; publishing restores the list's current line before the
    // deletions.
    lines_publish(list);
    return delete_lines_except(setup, header_key, written);
}

}  // namespace

DocWrite doc_write_of(std::string_view text) {
    return DocWrite{std::string(list_entry(text, 1)), std::string(list_entry(text, 2)),
                    std::string(list_entry(text, 3)), std::string(list_entry(text, 4))};
}

// Each entry is trimmed, and an entry that is empty or holds a non-digit (NONE included) is
// skipped. For example, " 2, 5" with base 10 gives "'12,15'", and "NONE" gives the empty string.
std::string doc_rule_list(std::string_view numbers, int base) {
    std::string out;
    const int n = list_entries(numbers);
    for (int i = 1; i <= n; ++i) {
        std::string_view item = list_entry(numbers, i);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.empty() || item.find_first_not_of("0123456789") != std::string_view::npos) continue;
        if (!out.empty()) out += ',';
        out += std::to_string(std::stoi(std::string(item)) + base);
    }
    // The command evaluates its rule list: a text literal.
    return out.empty() ? std::string() : "'" + out + "'";
}

// Returns the declared number of the first field named N_LINE, compared exactly.
int doc_line_field(int lines_file) {
    for (const data::FieldDecl& f : data::decl_fields(lines_file)) {
        core::ScratchScope scope;
        if (data::field_name(lines_file, f.number).view() == kLineField) return f.number;
    }
    return 0;
}

std::string doc_line_key(const DocSetup& setup, std::string_view header_key, int line) {
    const int field = doc_line_field(setup.lines);
    const auto fields = data::decl_fields(setup.lines);
    const int width = field > 0 ? fields[static_cast<std::size_t>(field - 1)].width : 0;
    std::string number = std::to_string(line);
    if (static_cast<int>(number.size()) < width) number.insert(0, static_cast<std::size_t>(width) - number.size(), ' ');
    return std::string(header_key) + number;
}

std::string doc_header_key(const DocSetup& setup) { return record_key(setup.header); }

// The scope lasts only for this one evaluation; whether `row` is then kept is up to the caller.
ErrCode doc_run_on_row(const LineList& list, std::string& row, std::string_view statement) {
    const RowScope scope(list, row);
    return run(statement);
}

ErrCode doc_condition_on_row(const LineList& list, std::string& row, std::string_view condition) {
    const RowScope scope(list, row);
    return holds(condition);
}

ErrCode doc_read_lines(const DocSetup& setup, std::string_view header_key, LineList& list) {
    lines_clear(list);
    list.over_capacity = false;
    const std::string readlins(list_entry(param_read(setup.params, "READLINS$"), 1));
    for (bool more = first_line(setup.lines, header_key); more; more = next_line(setup.lines, header_key)) {
        // The test comes before a row is built, so exactly `capacity` lines read fully, and
        // over_capacity is set only when one more record matches.
        if (list.count == list.capacity) {
            list.over_capacity = true;
            break;
        }
        std::string row = lines_blank_row(list);
        expr::sysvar_set(expr::SysVar::LNum, static_cast<std::int16_t>(list.count + 1));
        // A failing READLINS$ returns at once and keeps the lines read so far in the list.
        if (ErrCode e = doc_run_on_row(list, row, readlins)) return e;
        lines_append(list, row);
    }
    // Appending marked the list changed; after reading, the first line is current and the list
    // counts as unchanged.
    list.current = list.count > 0 ? 1 : 0;
    list.changed = false;
    lines_publish(list);
    if (!list.over_capacity) return core::err::kOk;
    core::err_raise(core::kRaiseIfFirst, core::Origin::LocalLists, core::err::kDataOutBound);
    return core::env_set_error_text(core::err::kDataOutBound, core::strval_of(header_key), false);
}

ErrCode doc_totals(const DocSetup& setup, LineList& list) {
    // The accumulators are cleared through the evaluator before any line runs, so with no FTCLC$
    // they simply stay cleared. FTCLC$ runs on row copies, and a failing line returns without
    // restoring _LNUM.
    if (ErrCode e = run("_#('CLS')")) return e;
    const std::string ftclc = param_read(setup.params, "FTCLC$");
    if (ftclc.empty()) return core::err::kOk;
    const int current = list.current;
    for (int line = 1; line <= list.count; ++line) {
        expr::sysvar_set(expr::SysVar::LNum, static_cast<std::int16_t>(line));
        std::string row(list.row(line));
        if (ErrCode e = doc_run_on_row(list, row, ftclc)) return e;
    }
    expr::sysvar_set(expr::SysVar::LNum, static_cast<std::int16_t>(current));
    return core::err::kOk;
}

ErrCode doc_check_lines(const DocSetup& setup, LineList& list) {
    const std::string alarm = param_read(setup.params, "ALARMLINS$");
    // An empty or all-blank ALARMLINS$ checks nothing.
    if (alarm.find_first_not_of(' ') == std::string::npos) return core::err::kOk;
    for (int line = 1; line <= list.count; ++line) {
        std::string row(list.row(line));
        expr::sysvar_set(expr::SysVar::LNum, static_cast<std::int16_t>(line));
        ErrCode e = core::err::kOk;
        {
            const RowScope scope(list, row);
            e = alarm_check(alarm);
        }
        if (e != core::err::kOk) {
            // The failing line becomes current and is published, so _LNUM points at it.
            list.current = line;
            lines_publish(list);
            return e;
        }
    }
    return core::err::kOk;
}

ErrCode doc_save(const DocSetup& setup, LineList& list, bool header_changed, std::string_view header_key) {
    // Blank lines are dropped first, so a list holding only blank lines answers kNoData.
    lines_drop_blank(list);
    if (list.count == 0) return core::err::kNoData;
    if (list.over_capacity) {
        core::err_raise(core::kRaiseIfFirst, core::Origin::LocalLists, core::err::kDataOutBound);
        return core::env_set_error_text(core::err::kDataOutBound,
                                        core::strval_of(std::string(kCapacityName) + "=" + std::to_string(list.capacity)),
                                        false);
    }
    // A header that is not yet stored is always written, even when nothing changed.
    if (!list.changed && !header_changed && buffer_holds_record(setup.header)) return core::err::kOk;
    // Totals, line checks and CHECK all run before the transaction, so a failure here returns with
    // nothing written.
    if (ErrCode e = doc_totals(setup, list)) return e;
    if (ErrCode e = doc_check_lines(setup, list)) return e;
    if (ErrCode e = doc_event(setup.params, DocEvent::Check)) return e;
    data::txn_begin();
    ErrCode result = write_header(setup);
    // With no key given, the lines key is computed from the header's working record as
    // write_header left it.
    const std::string key = header_key.empty() ? doc_header_key(setup) : std::string(header_key);
    if (result == 0) result = write_lines(setup, list, key);
    if (result != 0) {
        data::txn_rollback();
        return result;
    }
    if (ErrCode e = data::txn_commit()) return e;
    // Cleared only after a successful commit; a failed commit returns its code and the list stays
    // marked changed.
    list.changed = false;
    return doc_event(setup.params, DocEvent::Save);
}

ErrCode doc_save_header(const DocSetup& setup) {
    // A header that is not yet stored is always written.
    if (buffer_holds_record(setup.header) && !data::dat_changed(setup.header)) return core::err::kOk;
    if (ErrCode e = doc_event(setup.params, DocEvent::Check)) return e;
    data::txn_begin();
    const ErrCode result = write_header(setup);
    if (result != 0) {
        data::txn_rollback();
        return result;
    }
    if (ErrCode e = data::txn_commit()) return e;
    return doc_event(setup.params, DocEvent::Save);
}

ErrCode doc_delete(const DocSetup& setup, std::string_view header_key) {
    // Without a stored header, End is answered before the DELETE event runs.
    if (!buffer_holds_record(setup.header)) return static_cast<ErrCode>(data::Status::End);
    if (ErrCode e = doc_event(setup.params, DocEvent::Delete)) return e;
    const std::string key = header_key.empty() ? doc_header_key(setup) : std::string(header_key);
    data::txn_begin();
    // The lines go first, and the empty kept list removes every line record of the document.
    ErrCode result = delete_lines_except(setup, key, {});
    if (result == 0) {
        const std::string cab0 = param_read(setup.params, "WRITECAB0$");
        const DocWrite write = doc_write_of(cab0.empty() ? param_read(setup.params, "WRITECABS$") : cab0);
        // The header is where the document was found: read it again (the
        // line deletions may have moved nothing of it, but the rules may
        // have used its buffer).
        const std::string rules = doc_rule_list(write.rules, setup.header_rule_base);
        result = data::dat_find(setup.header, 1, core::strval_of(doc_header_key(setup)), 0);
        // The delete runs only when the exact find answers 0; any other find status is returned
        // and rolls back the line deletions.
        if (result == 0) result = data::dat_command(kDelete, setup.header, core::strval_of(rules), core::strval_empty());
    }
    if (result != 0) {
        data::txn_rollback();
        return result;
    }
    return data::txn_commit();
}

}  // namespace vtl::screens
