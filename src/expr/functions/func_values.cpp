// Helpers shared by the families of built-in functions: argument counts,
// argument texts, typed reads and pushes, and the evaluation of arguments
// that a function evaluates itself.
#include "core/arena.h"
#include "expr/language/evaluator.h"
#include "expr/functions/func_library.h"
#include "expr/values/numbers.h"

namespace vtl::expr::fn {

namespace err = core::err;

ErrCode check_count(int count, int min, int max) {
    // Both bounds are inclusive.
    return count < min || count > max ? err::kSyntaxError : err::kOk;
}

// Counts arguments from the token's spans, including those the function evaluates itself.
int written_count(const FuncCall& call) { return expr_argument_spans(call.token).count; }

StrVal argument_text(const FuncCall& call, int index) {
    const ArgSpans spans = expr_argument_spans(call.token);
    // An index outside 1..count or above kMaxArgs gives the empty text.
    if (index < 1 || index > spans.count || index > kMaxArgs) return core::strval_empty();
    const StrVal inner = call.token.inner_text();
    const ArgSpan& s = spans.spans[index - 1];
    // Span offsets are relative to the call's inner text.
    return StrVal{inner.ptr + s.start, s.length};
}

ErrCode push_number(std::int64_t n) { return num_push(n); }

ErrCode push_integer(std::int64_t i) {
    std::int64_t n = 0;
    // push_integer scales a whole value by the unit and fails when the scaled value overflows.
    // push_number pushes n as already scaled.
    if (ErrCode e = num_narrow(static_cast<NumWide>(i) * num_unit(), &n)) return e;
    return num_push(n);
}

ErrCode push_text(StrVal text) { return core::arena_copy_in(text); }

namespace {

ErrCode take(ErrCode type, Value* out) {
    // A code that is neither type is a failure and is passed on unchanged.
    if (type != kTypeNumber && type != kTypeText) return type;
    out->text = type == kTypeText;
    if (out->text) {
        // The text stays in the arena as its current entry and is not copied.
        out->s = core::arena_current();
    } else {
        out->n = num_current();
        out->s = core::strval_empty();
    }
    return err::kOk;
}

}  // namespace

ErrCode arg_any(const ExprArgs& args, int index, Value* out) {
    return take(expr_arg(args, index, core::strval_empty(), kTypeText), out);
}

ErrCode arg_any_or(const ExprArgs& args, int index, std::int64_t def, Value* out) {
    std::int64_t scaled = 0;
    // The default is scaled the same way as in push_integer.
    if (ErrCode e = num_narrow(static_cast<NumWide>(def) * num_unit(), &scaled)) return e;
    char buffer[kNumBytes];
    return take(expr_arg(args, index, num_bytes(scaled, buffer), kTypeNumber), out);
}

ErrCode arg_as_text(const ExprArgs& args, int index, StrVal* out) {
    Value v;
    if (ErrCode e = arg_any(args, index, &v)) return e;
    if (v.text) {
        *out = v.s;
        return err::kOk;
    }
    *out = num_to_text_p(v.n);
    return core::strval_error_of(*out);
}

bool arg_given(const ExprArgs& args, int index) {
    // An argument counts as given when it lies within the count and was not empty.
    return index >= 1 && index <= args.count && (args.types[index - 1] & kArgEmpty) == 0;
}

ErrCode eval_value(StrVal text, Value* out) {
    const ErrCode answer = expr_eval_value(text, out);
    if (stops(answer)) return answer;
    // Any answer that does not stop evaluation is turned into success, except kBadType.
    return answer == kBadType ? kBadType : err::kOk;
}

ErrCode eval_integer(StrVal text, std::int64_t def, std::int64_t* out) {
    if (text.len == 0) {
        *out = def;
        return err::kOk;
    }
    // Releases the arena space used by the evaluation when the function returns.
    const core::ScratchScope scope;
    Value v;
    const ErrCode e = eval_value(text, &v);
    if (stops(e)) return e;
    if (v.text) return err::kTypeMismatch;
    *out = num_div_rounded(v.n, num_unit());
    return err::kOk;
}

}  // namespace vtl::expr::fn
