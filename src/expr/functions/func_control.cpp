// Functions that evaluate their own arguments: the conditionals CHK# and
// CHK$ (only the chosen branch is ever evaluated), the summation loop
// FN#ACUM, the template substitution EXP$ and FN$FLDS; and SQLCHILD, whose
// nesting the dispatcher keeps.
#include <cstdint>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "core/long_work.h"
#include "core/search.h"
#include "core/text_ops.h"
#include "expr/language/evaluator.h"
#include "expr/functions/func_library.h"
#include "expr/functions/func_records.h"
#include "expr/values/numbers.h"
#include "expr/language/scanner.h"
#include "expr/values/vars.h"

namespace vtl::expr::fn {

namespace {

namespace err = core::err;

constexpr int kFirstBranch = 2;
constexpr std::int64_t kDefaultAttribute = 1;
// The condition that ends FN#ACUM's loop when none is written.
constexpr std::string_view kNeverAgain = "0";
// FN#ACUM's condition form gives up after this many rounds (129): a
// condition that never turns false must not hang the program.
constexpr std::uint32_t kAccumRoundsMax = std::uint32_t{1} << 24;
// EXP$ placeholders: "$" k "_".
constexpr char kPlaceholderLead = '$';
constexpr char kPlaceholderEnd = '_';

// Hook slot 0 as the runtime installs it: the value of a "_" name (mode 1
// reads, 5 writes), or the error value 163 for a name it does not provide.
using FieldVarHook = StrVal(int mode, StrVal name, StrVal value);

// The text without the parentheses that enclose all of it, as many times
// as they do: "((a))" is "a", "(a)+(b)" stays.
StrVal strip_parentheses(StrVal text) {
    for (;;) {
        if (text.len < 2 || text.ptr[0] != '(' || text.ptr[text.len - 1] != ')') return text;
        int depth = 0;
        char quote = 0;
        for (std::size_t i = 0; i < text.len; ++i) {
            const char c = text.ptr[i];
            if (quote != 0) {
                if (c == quote) quote = 0;
                continue;
            }
            if (core::is_quote_char(c)) {
                quote = c;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0 && i + 1 != text.len) {
                return text;
            }
        }
        text = StrVal{text.ptr + 1, static_cast<std::uint16_t>(text.len - 2)};
    }
}

// CHK# and CHK$: the first argument (evaluated by the dispatcher) chooses.
ErrCode choose(const FuncCall& call, bool want_text) {
    const int count = written_count(call);
    std::int64_t condition = 0;
    if (ErrCode e = expr_arg_int(call.args, 1, 0, &condition)) return e;
    const core::ScratchMark mark = core::arena_push();
    Value v;
    ErrCode status = err::kOk;
    bool evaluated = false;
    if (condition != 0) {
        const StrVal branch = argument_text(call, kFirstBranch);
        if (want_text && branch.len == 0) return push_text(core::strval_empty());
        status = eval_value(branch, &v);
        evaluated = true;
    } else {
        // The other arguments in order; a 125 between them does not stop them.
        for (int i = kFirstBranch + 1; i <= count && i <= kMaxArgs; ++i) {
            core::arena_release(mark);
            status = eval_value(argument_text(call, i), &v);
            evaluated = true;
            if (stops(status)) break;
        }
    }
    if (stops(status)) return status;
    if (!evaluated) return want_text ? push_text(core::strval_empty()) : push_number(0);
    if (status == kBadType || v.text != want_text) {
        core::arena_release(mark);
        if (ErrCode e = want_text ? push_text(core::strval_empty()) : push_number(0)) return e;
        return kBadType;
    }
    return err::kOk;
}

// Adds a value to FN#ACUM's sum, a text read as a number; 155 when the
// sum passes 64 bits.
ErrCode add_to(const Value& v, std::int64_t* sum) {
    std::int64_t add = v.n;
    if (v.text) {
        if (ErrCode e = num_from_text(v.s, &add)) return e;
    }
    return num_narrow(static_cast<NumWide>(*sum) + add, sum);
}

// The four-argument loop of FN#ACUM: the end first, then variable=start,
// then the expression while the variable is at most the end.
ErrCode sum_over_range(StrVal expression, StrVal variable, StrVal start, StrVal end_text, std::int64_t* sum) {
    std::int64_t end = 0;
    if (ErrCode e = eval_integer(end_text, 0, &end)) return e;
    const ExprToken t = expr_scan_at(variable, 0, ScanMode{false, false});
    const bool one_name = t.op == Op::None && t.end == variable.len && t.length == variable.len;
    if (!one_name || t.kind != kind::kVariable || var_kind(variable) != VarKind::Integer)
        return core::env_set_error_text(err::kSyntaxError, variable, true);
    {
        const core::ScratchScope scope;
        const StrVal assignment = core::arena_join(core::arena_join(variable, core::strval_of("=")), start);
        if (ErrCode e = core::strval_error_of(assignment)) return e;
        if (ErrCode e = expr_check(assignment)) return e;
    }
    std::uint32_t rounds = 0;
    for (;;) {
        if (ErrCode e = core::long_work_round(&rounds)) return e;
        Value counter;
        if (ErrCode e = var_fetch(variable, &counter)) return e;
        const std::int64_t i = num_div_rounded(counter.n, num_unit());
        if (i > end) return err::kOk;
        const core::ScratchScope scope;
        Value v;
        const ErrCode e = eval_value(expression, &v);
        if (stops(e)) return e;
        if (ErrCode f = add_to(v, sum)) return f;
        // An integer variable holds 16 bits: at its largest value the loop
        // ends instead of wrapping round for ever.
        if (i >= INT16_MAX) return err::kOk;
        std::int64_t next = 0;
        if (ErrCode f = num_narrow((static_cast<NumWide>(i) + 1) * num_unit(), &next)) return f;
        if (ErrCode f = var_store(variable, Value::number(next))) return f;
    }
}

// The shorter forms: the expression while the condition holds, the next
// condition deciding each further round.
// The shorter forms stop after kAccumRoundsMax rounds with 129.
ErrCode sum_while(StrVal expression, StrVal condition, StrVal next, bool has_condition, bool has_next,
                  std::int64_t* sum) {
    ErrCode truth = has_condition ? expr_condition(condition) : 1;
    const StrVal again = has_next ? next : has_condition ? condition : core::strval_of(kNeverAgain);
    std::uint32_t rounds = 0;
    while (truth == 1) {
        if (rounds == kAccumRoundsMax) return err::kLoopFailure;
        if (ErrCode e = core::long_work_round(&rounds)) return e;
        {
            const core::ScratchScope scope;
            Value v;
            const ErrCode e = eval_value(expression, &v);
            if (stops(e)) return e;
            if (ErrCode f = add_to(v, sum)) return f;
        }
        truth = expr_condition(again);
    }
    return stops(truth) ? truth : err::kOk;
}

}  // namespace

ErrCode choose_number(const FuncCall& call) { return choose(call, false); }
ErrCode choose_text(const FuncCall& call) { return choose(call, true); }

ErrCode summation(const FuncCall& call) {
    const int count = written_count(call);
    StrVal parts[4];
    for (int i = 0; i < count; ++i) parts[i] = strip_parentheses(argument_text(call, i + 1));
    std::int64_t sum = 0;
    const ErrCode e = count == 4 ? sum_over_range(parts[0], parts[1], parts[2], parts[3], &sum)
                                 : sum_while(parts[0], parts[1], parts[2], count >= 2, count >= 3, &sum);
    // A loop that never ends names the call that ran it.
    if (e == err::kLoopFailure) return core::env_set_error_text(e, call.token.operand_text(), true);
    if (e != err::kOk) return e;
    return push_number(sum);
}

ErrCode template_text(const FuncCall& call) {
    StrVal tmpl;
    if (ErrCode e = expr_arg_text(call.args, 1, core::strval_empty(), &tmpl)) return e;
    std::string result(tmpl.view());
    // The operands after the template, as written, one by one; the
    // operators between them are not copied.
    const StrVal inner = call.token.inner_text();
    const ArgSpans spans = expr_argument_spans(call.token);
    if (spans.count < 2) return push_text(tmpl);
    std::uint16_t at = static_cast<std::uint16_t>(spans.spans[0].start + spans.spans[0].length + 1);
    const ScanMode plain{false, false};
    for (int k = 1; at < inner.len; ++k) {
        const ExprToken t = expr_scan_at(inner, at, plain);
        const StrVal operand{inner.ptr + t.start, static_cast<std::uint16_t>(t.end - t.start)};
        const std::string placeholder = kPlaceholderLead + std::to_string(k) + kPlaceholderEnd;
        const core::ScratchScope scope;
        const StrVal replaced = core::text_replace(core::strval_of(result), core::strval_of(placeholder), operand, true);
        if (ErrCode e = core::strval_error_of(replaced)) return e;
        result.assign(replaced.view());
        if (t.next <= at) break;
        at = t.next;
    }
    return core::strval_error_of(core::arena_text(result));
}

ErrCode field_or_variable(const FuncCall& call) {
    std::int64_t n = kDefaultAttribute;
    if (ErrCode e = eval_integer(argument_text(call, 2), kDefaultAttribute, &n)) return e;
    const StrVal name = argument_text(call, 1);
    const ExprToken t = expr_scan_at(name, 0, ScanMode{false, false});
    const bool one_operand = t.op == Op::None && t.end == name.len;
    if (one_operand && (t.kind & kind::kField) != 0) {
        const RecordFunctions* records = func_records();
        if (records == nullptr || records->field_attribute == nullptr) return err::kFileOutBound;
        return records->field_attribute(name, static_cast<int>(n));
    }
    const bool variable = one_operand && (t.kind & kind::kVariable) != 0 && !t.has_parens();
    if (variable && name.ptr[0] != '_' && name.ptr[0] != '.' && var_handle(name).place == nullptr) {
        // A variable that does not exist: the screen fields may know it.
        auto* hook = core::hook_get_as<FieldVarHook>(core::hook::kFieldVars);
        if (hook == nullptr) return err::kSyntaxError;
        const StrVal value = hook(static_cast<int>(n), name, core::strval_empty());
        if (!value.is_text() || value.len == 0) return err::kSyntaxError;
        return push_text(value);
    }
    // A variable, an element, an application function or anything else:
    // its value, a number as its canonical text.
    Value v;
    const ErrCode e = eval_value(name, &v);
    if (stops(e)) return e;
    if (v.text) return err::kOk;
    return push_text(num_to_text_p(v.n));
}

ErrCode sql_child(const FuncCall& call) {
    return push_number(0);
}

}  // namespace vtl::expr::fn
