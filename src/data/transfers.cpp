/*
 * Runs the two transfers declared in transfers.h. Both send each candidate record through
 * write_step, which evaluates the write condition and inserts the target's working record with its
 * rule list. The scan is driven by conditions alone. The selection transfer walks a selection of
 * the source file; before each write step it either adds the record's numeric fields into numbered
 * accumulators through generated expressions or evaluates an expression.
 */
#include "data/transfers.h"

#include <string>

#include "core/arena.h"
#include "data/field_access.h"
#include "data/record_buffer.h"
#include "data/record_command.h"
#include "data/selections.h"
#include "expr/language/evaluator.h"
#include "expr/values/numbers.h"
#include "expr/values/value.h"

namespace vtl::data {

namespace {

namespace err = core::err;

constexpr ErrCode kWriteSkipped = err::kNoData;   // 127: a false write condition
constexpr std::string_view kClearAccumulators = "_#('CLS')";

bool is_failure(ErrCode e) { return e >= err::kFirstError; }

// Order matters: the condition is evaluated even without a target, so its failures still count;
// only then does a missing target give 0 and a non-true answer give 127.
ErrCode write_step(int target, StrVal write_condition, StrVal rule_list) {
    const ErrCode c = expr::expr_condition(write_condition);
    if (is_failure(c) || c == err::kCancelled) return c;
    if (target == kNoTarget) return err::kOk;
    if (c != 1) return kWriteSkipped;
    const ErrCode s = dat_command(command_flag::kInsert, target, rule_list, core::strval_empty());
    return s;
}

// Adds each numeric field of the working record to its accumulator.
ErrCode accumulate(int file, int base) {
    const auto fields = decl_fields(file);
    for (const FieldDecl& f : fields) {
        if (kNumericFieldTypes.find(f.type) == std::string_view::npos) continue;
        const core::ScratchScope scope;
        std::int64_t n = 0;
        if (ErrCode e = expr::num_from_text(field_value(file, f.number), &n)) return e;
        const std::string slot = std::to_string(base + f.number - 1);
        // The sign becomes the operator and only the magnitude is printed: base 10, field 3
        // holding -5 gives _#(12)=_#(12)-5, and an empty printed value falls back to 0.
        const std::string value(expr::num_to_text_p(n < 0 ? -n : n).view());
        const std::string add = "_#(" + slot + ")=_#(" + slot + ")" + (n < 0 ? "-" : "+") + (value.empty() ? "0" : value);
        if (ErrCode e = expr::expr_check(core::strval_of(add))) return e;
    }
    return err::kOk;
}

}  // namespace

ErrCode dat_scan_insert(const ScanInsert& scan, std::uint32_t& count) {
    count = 0;
    const ErrCode start = expr::expr_condition(scan.start_condition);
    if (start != 1) return is_failure(start) ? start : err::kOk;
    ErrCode last = err::kOk;
    for (;;) {
        ErrCode pass = expr::expr_condition(scan.record_condition);
        if (pass == 1) {
            pass = write_step(scan.target, scan.write_condition, scan.rule_list);
            if (pass == err::kOk) {
                ++count;
                if (scan.per_insert != nullptr) pass = scan.per_insert(scan.target);
            }
        } else if (!is_failure(pass)) {
            // A false record condition, or any other answer below kFirstError, becomes 0 so the
            // progress callback still runs.
            pass = err::kOk;
        }
        if (pass < err::kCancelled && scan.progress != nullptr) pass = scan.progress();
        last = pass;
        // A result above kLastAnswer ends the loop before the end condition is evaluated;
        // otherwise any non-zero end answer (true or a failure) ends it and becomes the result.
        if (pass > err::kLastAnswer) break;
        const ErrCode end = expr::expr_condition(scan.end_condition);
        if (end != 0) {
            last = end;
            break;
        }
    }
    return is_failure(last) ? last : err::kOk;
}

ErrCode dat_select_insert(const SelectInsert& t) {
    if (t.accumulator_base != 0)
        if (ErrCode e = expr::expr_check(core::strval_of(kClearAccumulators))) return e;
    const ErrCode s = dat_select(t.file, t.key, t.start, t.limit, kNoMaximum, kStartAt, t.condition);
    if (s != err::kOk) return s;
    ErrCode last = err::kOk;
    const std::uint32_t n = dat_select_count(t.file);
    for (std::uint32_t i = 0; i < n && !is_failure(last); ++i) {
        if (ErrCode e = dat_select_read(t.file, static_cast<int>(BufferPart::Working), i)) {
            last = e;
            break;
        }
        if (t.accumulator_base != 0) {
            // A record whose fields cannot be accumulated is skipped and gets no write step.
            if (accumulate(t.file, t.accumulator_base) != err::kOk) continue;
        } else {
            const core::ScratchScope scope;
            expr::Value v;
            const ErrCode e = expr::expr_eval_value(t.expression, &v);
            if (is_failure(e) || e == err::kCancelled || v.text) continue;
        }
        const ErrCode step = write_step(t.target, t.write_condition, t.rule_list);
        // A skipped write keeps the earlier result; a failure here stops the loop at its next
        // check.
        if (step != kWriteSkipped) last = step;
    }
    dat_select_release(t.file);
    return is_failure(last) ? last : err::kOk;
}

}  // namespace vtl::data
