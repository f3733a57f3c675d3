/*
 * Evaluates expression texts and hands their results on in different shapes. expr_eval runs the
 * program built for a text and leaves exactly one current value: a text result placed in the
 * scratch arena, a number pushed with num_push. Each other entry point opens a scratch scope,
 * calls expr_eval and reads that value as the answer's type says, so the value goes when the scope
 * closes unless copied out. expr_assign_text works the other way, scanning a name and storing a
 * given value into that variable or array element.
 */
#include "expr/evaluator.h"

#include "core/arena.h"
#include "expr/context.h"
#include "expr/engine.h"
#include "expr/format_number.h"
#include "expr/numbers.h"
#include "expr/program.h"
#include "expr/scanner.h"
#include "expr/vars.h"

namespace vtl::expr {

namespace {

namespace err = core::err;

// Answers after which the value means nothing.
bool is_failure(ErrCode answer) { return answer == err::kCancelled || answer >= err::kFirstError; }

// After 125 the answer does not say the type: the value then is either the
// empty text (a text result is replaced by it) or an 8-byte number.
bool current_is_text(ErrCode answer) {
    if (answer == kBadType) return core::arena_current().len != kNumBytes;
    return answer == kTypeText;
}

}  // namespace

ErrCode expr_eval(StrVal text) {
    ExprContext& c = expr_context();
    // The program store is checked only by the outermost evaluation, at depth 0; nested
    // evaluations skip it.
    if (c.depth == 0) program_store_check(c.programs);
    const core::ScratchMark mark = core::arena_push();
    engine::Value v;
    // A name that carries an error (null pointer) makes that error the answer, and no program is
    // run.
    ErrCode answer = text.ptr == nullptr ? core::strval_error_of(text) : err::kOk;
    if (answer == err::kOk) answer = engine::run(program_for_expression(text), v);
    // After a failure the partial value is replaced by a default-constructed one, so a value is
    // still placed below.
    if (is_failure(answer)) v = engine::Value{};
    if (v.text) {
        if (ErrCode e = engine::place_text(v, mark)) return e;
    } else {
        // If the arena has moved past the mark, it is released back to it first, so no scratch
        // text is left above the pushed number.
        if (core::arena_push() != mark) core::arena_release(mark);
        if (ErrCode e = num_push(v.n)) return e;
    }
    return answer;
}

StrVal expr_eval_text(StrVal text) {
    core::ScratchScope scope;
    const ErrCode answer = expr_eval(text);
    if (is_failure(answer)) return core::strval_error(answer);
    // A number result is turned into its text; copy_out then keeps the text beyond the scope's
    // release.
    const StrVal value = current_is_text(answer) ? core::arena_current() : num_to_text_p(num_current());
    return scope.copy_out(value);
}

ErrCode expr_condition(StrVal text) {
    // An empty condition is true without any evaluation.
    if (text.is_text() && text.len == 0) return 1;
    const core::ScratchScope scope;
    const ErrCode answer = expr_eval(text);
    if (answer >= err::kCancelled) return answer;
    // A text result counts as false; a number counts as true when it is not zero.
    if (answer == kTypeText) return 0;
    return num_current() != 0 ? 1 : 0;
}

ErrCode expr_check(StrVal text) {
    const core::ScratchScope scope;
    const ErrCode answer = expr_eval(text);
    // Only answers at or above kFirstError are reported; lower answers, including the type
    // answers, become kOk.
    return answer >= err::kFirstError ? answer : err::kOk;
}

std::int64_t expr_int(StrVal text) {
    const core::ScratchScope scope;
    const ErrCode answer = expr_eval(text);
    if (is_failure(answer)) return 0;
    std::int64_t n = 0;
    if (current_is_text(answer)) {
        // A text result must read as a number, else the result is 0.
        if (num_from_text(core::arena_current(), &n) != err::kOk) return 0;
    } else {
        n = num_current();
    }
    // The result is n divided by num_unit(), rounded as num_div_rounded rounds.
    return num_div_rounded(n, num_unit());
}

StrVal expr_expand(StrVal text) {
    // Only a text that expr_is_text classes as a text expression is evaluated; anything else comes
    // back as given.
    if (expr_is_text(text) != kTypeText) return text;
    return expr_eval_text(text);
}

ErrCode expr_assign_text(StrVal name, StrVal value, bool value_is_text) {
    if (ErrCode e = core::strval_error_of(name)) return e;
    const core::ScratchScope scope;
    const ExprToken t = expr_scan_at(name, 0, ScanMode{false, false});
    // The name must be one variable or one element, nothing after it.
    const bool whole = t.op == Op::None && t.end == name.len && t.length != 0;
    // An element token has no kind bits beyond these four and has both the element and the
    // variable bit.
    const bool element = t.kind == (t.kind & (kind::kElement | kind::kVariable | kind::kText | kind::kNumberVar)) &&
                         (t.kind & kind::kElement) != 0 && (t.kind & kind::kVariable) != 0;
    const VarKind vk = var_kind(name);
    const bool variable = !element && (vk == VarKind::Integer || vk == VarKind::Text || vk == VarKind::Number) &&
                          (t.kind & kind::kVariable) != 0;
    if (!whole || (!element && !variable)) return err::kTypeMismatch;

    char buffer[kNumBytes];
    StrVal stored = value;
    if (!value_is_text) {
        std::int64_t n = 0;
        // A number given as text is unformatted, read, and stored in its kNumBytes form held in
        // buffer.
        if (ErrCode e = num_from_text(fmt_unformat(value), &n)) return e;
        stored = num_bytes(n, buffer);
    }
    const bool wants_text = element ? (t.kind & kind::kText) != 0 : vk == VarKind::Text;
    // The value's type must match the target's: the element's text bit, or the variable's kind.
    if (wants_text != value_is_text) return err::kTypeMismatch;
    if (!element) return var_store(name, stored);
    engine::Indices ix;
    if (ErrCode e = engine::indices(program_for_arguments(t.inner_text()), ix)) return e;
    // The indices come from the token's inner text, and the array is named by the first t.length +
    // 1 characters of the name.
    return array_store(StrVal{name.ptr, static_cast<std::uint16_t>(t.length + 1)}, ix.span(), stored);
}

}  // namespace vtl::expr
