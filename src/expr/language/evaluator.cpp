/*
 * Gives the public ways to evaluate an expression text. expr_eval_value is the core: it runs the
 * kept program for the text and leaves exactly the value as the entry just above the caller's
 * mark. The other entry points call it inside a scratch scope and convert the value to a text, a
 * truth value, a status or an integer. expr_assign_text stores a value into one named variable or
 * element without running an expression.
 */
#include "expr/language/evaluator.h"

#include <cassert>

#include "core/arena.h"
#include "expr/language/context.h"
#include "expr/language/engine.h"
#include "expr/formatting/format_number.h"
#include "expr/values/numbers.h"
#include "expr/language/program.h"
#include "expr/language/preprocess.h"
#include "expr/language/scanner.h"
#include "expr/values/vars.h"

namespace vtl::expr {

namespace {

namespace err = core::err;

// Answers after which the value means nothing.
bool is_failure(ErrCode answer) { return answer == err::kCancelled || answer >= err::kFirstError; }

}  // namespace

ErrCode expr_eval_value(StrVal text, Value* out) {
    ExprContext& c = expr_context();
    // The store is checked only at depth 0, since a nested check could drop a program an outer
    // evaluation is still walking.
    if (c.depth == 0) program_store_check(program_store());
    const core::ScratchMark mark = core::arena_push();
    Value v = Value::empty_text();
    // A text with no pointer is treated as an error value, and its code, if any, becomes the
    // answer without running anything.
    ErrCode answer = text.ptr == nullptr ? core::strval_error_of(text) : err::kOk;
    if (answer == err::kOk) answer = engine::run(program_for_expression(text), v);
    // After a cancel or an error the value means nothing, so an empty text is placed instead; the
    // caller still finds one entry above its mark.
    if (is_failure(answer)) v = Value::empty_text();
    if (v.text) {
        if (ErrCode e = engine::place_text(v, mark)) return e;
    } else {
        // Everything the run left above the mark is released first, so the pushed number becomes
        // the entry just above it.
        if (core::arena_push() != mark) core::arena_release(mark);
        if (ErrCode e = num_push(v.n)) return e;
    }
    // The value, and only it, lies above the caller's mark.
    assert(core::arena_push() == mark + 1);
    *out = v;
    return answer;
}

ErrCode expr_eval(StrVal text) {
    Value v;
    return expr_eval_value(text, &v);
}

StrVal expr_eval_text(StrVal text) {
    core::ScratchScope scope;
    Value v;
    const ErrCode answer = expr_eval_value(text, &v);
    if (is_failure(answer)) return core::strval_error(answer);
    return scope.copy_out(v.text ? v.s : num_to_text_p(v.n));
}

ErrCode expr_condition(StrVal text) {
    // An empty condition holds without evaluation.
    if (text.is_text() && text.len == 0) return 1;
    const core::ScratchScope scope;
    Value v;
    const ErrCode answer = expr_eval_value(text, &v);
    if (answer >= err::kCancelled) return answer;
    // A text result counts as false.
    if (v.text) return 0;
    return v.n != 0 ? 1 : 0;
}

ErrCode expr_check(StrVal text) {
    const core::ScratchScope scope;
    const ErrCode answer = expr_eval(text);
    // Non-failing answers, such as a cancel or the type, all become 0.
    return answer >= err::kFirstError ? answer : err::kOk;
}

std::int64_t expr_int(StrVal text) {
    const core::ScratchScope scope;
    Value v;
    const ErrCode answer = expr_eval_value(text, &v);
    if (is_failure(answer)) return 0;
    std::int64_t n = v.n;
    if (v.text && num_from_text(v.s, &n) != err::kOk) return 0;
    // When the unit is 100, a stored 250 gives 3 and -250 gives -3.
    return num_div_rounded(n, num_unit());
}

StrVal expr_expand(StrVal text) {
    // Anything expr_is_text does not report as text comes back unchanged.
    if (expr_is_text(text) != kTypeText) return text;
    return expr_eval_text(text);
}

ErrCode expr_assign_text(StrVal name, StrVal value, bool value_is_text) {
    if (ErrCode e = core::strval_error_of(name)) return e;
    const core::ScratchScope scope;
    const ExprToken t = expr_scan_at(name, 0, ScanMode{false, false});
    // The name must be one variable or one element, nothing after it.
    const bool whole = t.op == Op::None && t.end == name.len && t.length != 0;
    // Only the element, variable, text and number-variable bits may be set, and both the element
    // and variable bits are required.
    const bool element = t.kind == (t.kind & (kind::kElement | kind::kVariable | kind::kText | kind::kNumberVar)) &&
                         (t.kind & kind::kElement) != 0 && (t.kind & kind::kVariable) != 0;
    const VarKind vk = var_kind(name);
    const bool variable = !element && (vk == VarKind::Integer || vk == VarKind::Text || vk == VarKind::Number) &&
                          (t.kind & kind::kVariable) != 0;
    if (!whole || (!element && !variable)) return err::kTypeMismatch;

    Value stored = Value::of_text(value);
    if (!value_is_text) {
        stored = Value::number(0);
        // A number is read from the text after fmt_unformat, so the type check below runs only
        // once it parses.
        if (ErrCode e = num_from_text(fmt_unformat(value), &stored.n)) return e;
    }
    const bool wants_text = element ? (t.kind & kind::kText) != 0 : vk == VarKind::Text;
    if (wants_text != value_is_text) return err::kTypeMismatch;
    if (!element) return var_store(name, stored);
    engine::Indices ix;
    // Keeps the depth above zero while the indices are evaluated, so nested evaluations skip the
    // store check.
    const EvaluationRunning running;
    if (ErrCode e = engine::indices(program_for_arguments(t.inner_text()), ix)) return e;
    // The array's name includes its "(", as the engine uses it.
    return array_store(StrVal{name.ptr, static_cast<std::uint16_t>(t.length + 1)}, ix.span(), stored);
}

}  // namespace vtl::expr
