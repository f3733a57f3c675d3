/*
 * Carries out one maintenance command on a file's current record: an optional key check, the
 * insert or rewrite, an optional delete, then the relational rules run with the old and with the
 * new record. dat_command reads the flag word, has_key and key_exists decide whether the record
 * may be written, dat_insert or dat_rewrite write it, and rule_slots with apply_rules evaluate the
 * rules the rule list names. WorkingKept copies the working record for a scope and writes it back
 * at the scope's end, which is how key probes and rule runs leave it unchanged. dat_command_repeat
 * loops the whole command under a condition.
 */
#include "data/record_command.h"

#include <string>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "data/file_ref.h"
#include "data/key_ranges.h"
#include "data/key_value.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/record_edit.h"
#include "data/update_rules.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"

namespace vtl::data {

namespace {

namespace err = core::err;
using namespace command_flag;

constexpr std::int16_t kAuxRulesSql = 2048;

// Codes from kFirstError up, and cancellation, are failures; lower codes such as 5 or 6 are
// statuses that let the command go on.
bool failed(ErrCode e) { return e >= err::kFirstError || e == err::kCancelled; }

// The working record, put back when the scope ends.
class WorkingKept {
public:
    // A readable working record is L > 0 bytes long, so an empty kept_ only means the buffer was
    // missing, and the destructor then writes nothing back.
    explicit WorkingKept(int file) : file_(file) {
        const StrVal w = dat_get_buffer(file, 1);
        if (w.is_text()) kept_.assign(w.view());
    }
    ~WorkingKept() {
        if (!kept_.empty()) dat_set_buffer(file_, 1, core::strval_of(kept_));
    }
    WorkingKept(const WorkingKept&) = delete;
    WorkingKept& operator=(const WorkingKept&) = delete;

private:
    int file_;
    std::string kept_;
};

ErrCode text_of(StrVal expression, std::string& out) {
    core::ScratchScope scope;
    const StrVal v = expr::expr_eval_text(expression);
    if (ErrCode e = core::strval_error_of(v)) return e;
    out.assign(v.view());
    return err::kOk;
}

// True when the working record has a key: key 1 not blank, and the key
// expression (when given) not the same on a blank record.
ErrCode has_key(int file, StrVal key_expression, bool& out) {
    std::string key;
    if (ErrCode e = dat_key_value(file, 1, 1, key)) return e;
    // Key 1 made only of spaces, or empty, means no key; then the key expression is never
    // evaluated.
    out = key.find_first_not_of(' ') != std::string::npos;
    if (!out || key_expression.len == 0) return err::kOk;
    std::string real, blank;
    if (ErrCode e = text_of(key_expression, real)) return e;
    {
        // The expression is evaluated on the real record and on a blank one (the empty value is
        // padded to L spaces); the kept copy puts the real record back even when the second
        // evaluation fails. Equal results mean the expression does not depend on the record, so
        // the record counts as having no key.
        const WorkingKept kept(file);
        dat_set_buffer(file, 1, core::strval_empty());
        if (ErrCode e = text_of(key_expression, blank)) return e;
    }
    out = real != blank;
    return err::kOk;
}

// 5 when key 1's value of the working record is in the file already.
ErrCode key_exists(int file) {
    std::string key;
    if (ErrCode e = dat_key_value(file, 1, 1, key)) return e;
    // The peek may move the position and refill the buffer, so the whole file state is taken
    // before it and put back after; a found key becomes status 5.
    const DataFileState state = dat_save_state(file);
    const ErrCode s = dat_peek(file, 1, core::strval_of(key), 0);
    dat_restore_state(state);
    if (failed(s)) return s;
    return s == status_code(Status::Found) ? status_code(Status::KeyExists) : err::kOk;
}

// The slots named by the rule list, slot 0 first.
ErrCode rule_slots(StrVal rule_list, std::vector<int>& slots) {
    std::string list;
    if (ErrCode e = text_of(rule_list, list)) return e;
    // Slot 0 always comes first; listed slots follow in list order, duplicates included.
    slots.assign(1, 0);
    std::size_t start = 0;
    // The end is clamped to the size, so the last item (or an empty list) is read once and start
    // then becomes size + 1, ending the loop.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        std::string_view item = std::string_view(list).substr(start, end - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        // Only items of one to five digits count, so stoi cannot overflow: for "3, x, 12,,123456"
        // the slots become 0, 3, 12.
        if (!item.empty() && item.find_first_not_of("0123456789") == std::string_view::npos && item.size() < 6)
            slots.push_back(std::stoi(std::string(item)));
        start = end + 1;
    }
    return err::kOk;
}

ErrCode apply_rules(int file, const std::vector<int>& slots, bool old_record) {
    // With _UPSTAT bit 1 clear no rule runs and the working record is never touched.
    if ((expr::sysvar_get(expr::SysVar::UpStat) & kUpStatRules) == 0) return err::kOk;
    const WorkingKept kept(file);
    // Old-record rules see the saved record in the working place; WorkingKept puts the edited
    // working record back afterwards.
    if (old_record) dat_copy_buffer(file, CopyDirection::SavedToWorking);
    expr::sysvar_set(expr::SysVar::Sgn, old_record ? -1 : 1);
    const bool sql = (expr::sysvar_get(expr::kSysVarAuxStat) & kAuxRulesSql) != 0;
    expr::sysvar_flag(static_cast<int>(expr::SysVar::UpStat), kUpStatSqlRules, sql);
    ErrCode result = err::kOk;
    for (int slot : slots) {
        const std::string_view rule = rel_rule(slot);
        if (rule.empty()) continue;
        result = expr::expr_check(core::strval_of(rule));
        if (failed(result)) {
            core::env_set_error_text(result, core::strval_of(rule), true);
            break;
        }
    }
    // _SGN and the SQL bit are reset after the loop whether a rule failed or not; a non-failing
    // status from the last rule is dropped, so the answer is 0 unless a rule failed.
    expr::sysvar_set(expr::SysVar::Sgn, 0);
    expr::sysvar_flag(static_cast<int>(expr::SysVar::UpStat), kUpStatSqlRules, false);
    return failed(result) ? result : err::kOk;
}

}  // namespace

ErrCode dat_command(std::uint16_t flags, int file, StrVal rule_list, StrVal key_expression) {
    FileRef ref;
    if (ErrCode e = dat_keyed_ref(file, ref)) return e;
    const int f = ref.number;
    const std::uint16_t operation = flags & kOperation;
    // keyed starts true, so without the check flag every record counts as keyed and is written.
    bool keyed = true;
    if ((flags & kCheckKey) != 0) {
        if (ErrCode e = has_key(f, key_expression, keyed)) return e;
        // Bits 8 and 9 of the flags: an insert with the check (0x0D00) gives 0x0D & 3 = 1, insert
        // mode; a rewrite (0x0F00) gives 3.
        const bool insert_mode = ((flags >> 8) & 3) == 1;
        if (keyed && insert_mode && (expr::sysvar_get(expr::SysVar::UpStat) & kUpStatNoKeyCheck) == 0) {
            const ErrCode s = key_exists(f);
            if (s != err::kOk) {
                // Status 5 is stored as the file's status before it is returned; a failure leaves
                // the stored status as it was.
                if (!failed(s)) ref.ctrl->status = s;
                return s;
            }
        }
    }
    ErrCode result = err::kOk;
    // A record without key is neither inserted nor rewritten, and result stays 0.
    if (keyed && operation == kInsert) result = dat_insert(f);
    if (keyed && operation == kRewrite) result = dat_rewrite(f);
    // A status such as 6 for a duplicate insert does not stop the command; it is returned at the
    // end unless a delete replaces it or a later step fails.
    if (failed(result)) return result;
    std::vector<int> slots;
    if ((flags & kNoRules) == 0)
        if (ErrCode e = rule_slots(rule_list, slots)) return e;
    if ((flags & kOldRules) != 0) {
        // The delete runs only inside the old-record branch, so 0x0600 without 0x0200 writes
        // nothing; with flags 0 it does not reposition, and the saved record still holds the
        // deleted record for the old-record rules.
        if (operation == kDelete) {
            result = dat_delete(f, 0);
            if (failed(result)) return result;
        }
        if ((flags & kNoRules) == 0)
            if (ErrCode e = apply_rules(f, slots, true)) return e;
    }
    // New-record rules need a keyed record.
    if ((flags & kNewRules) != 0 && (flags & kNoRules) == 0 && keyed)
        if (ErrCode e = apply_rules(f, slots, false)) return e;
    return result;
}

ErrCode dat_command_repeat(StrVal condition, StrVal assignment, std::uint16_t flags, int file, StrVal rule_list,
                           StrVal key_expression) {
    for (;;) {
        // The condition is evaluated again before every round; any value other than 1 ends the
        // loop with 0, and statuses such as 5 or 6 from a round do not stop it.
        const ErrCode truth = expr::expr_condition(condition);
        if (failed(truth)) return truth;
        if (truth != 1) return err::kOk;
        if (ErrCode e = expr::expr_check(assignment)) return e;
        const ErrCode s = dat_command(flags, file, rule_list, key_expression);
        if (failed(s)) return s;
    }
}

}  // namespace vtl::data
