/*
 * Wraps the expression evaluator for the procedure language and hands back plain codes, integers
 * and strings instead of the evaluator's value types. Several entry points open a ScratchScope, so
 * arena text made during the call is dropped on return; anything kept longer is copied into a
 * std::string, as in KeptValue::bytes and CommandValue::canonical. Values pass to command handlers
 * through the argument stack. command_argument and arguments push them, and command_value and
 * assign_argument read a stacked value back by the type it was pushed with.
 */
#include "proc/expr_calls.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/language/arguments.h"
#include "expr/language/evaluator.h"
#include "expr/functions/func_macro.h"
#include "expr/values/numbers.h"
#include "expr/stores/params_file.h"
#include "expr/stores/sysvars.h"
#include "expr/language/token.h"
#include "expr/values/vars.h"

namespace vtl::proc::calls {

namespace {

namespace err = core::err;

// Copies the canonical text of a number out of the arena, so it outlives the caller's
// ScratchScope.
std::string canonical(std::int64_t n) { return std::string(expr::num_to_text_p(n).view()); }

}  // namespace

ErrCode statement(StrVal text, bool keep, KeptValue* kept) {
    core::ScratchScope scope;
    expr::Value v;
    const ErrCode r = expr::expr_eval_value(text, &v);
    // A value is kept only for an answer below the first error code that is not a cancel. Both the
    // text and the number are copied because the scope ends on return. With keep set, kept must
    // point at a record.
    if (keep && r < err::kFirstError && r != err::kCancelled) {
        kept->present = true;
        kept->text = v.text;
        kept->bytes = v.text ? std::string(v.s.view()) : canonical(v.n);
    }
    return r;
}

ErrCode condition(StrVal text) {
    core::ScratchScope scope;
    return expr::expr_condition(text);
}

std::int64_t integer(StrVal text) {
    core::ScratchScope scope;
    return expr::expr_int(text);
}

// There is no ScratchScope here because the expansion's result has to stay at the caller's arena
// level.
StrVal expand(StrVal text) { return expr::macro_expand(text, expr::macro_flag::kPlain, core::strval_empty()); }

ErrCode command_argument(StrVal text) {
    core::ScratchScope scope;
    expr::Value v;
    const ErrCode r = expr::expr_eval_value(text, &v);
    // On failure or cancel nothing is pushed, so the argument section keeps its depth.
    if (r >= err::kFirstError || r == err::kCancelled) return r;
    char buffer[expr::kNumBytes];
    // A number goes on the stack as its stored bytes, built in buffer, and a text goes as it is.
    if (ErrCode e = core::env_push(core::env::kFnParm, v.text ? v.s : expr::num_bytes(v.n, buffer))) return e;
    return v.type();
}

CommandValue command_value(StrVal stacked, bool text) {
    CommandValue v;
    v.text = text;
    if (text) {
        v.canonical = std::string(stacked.view());
        return v;
    }
    core::ScratchScope scope;
    const std::int64_t n = expr::num_load(stacked);
    // n is divided by num_unit. With a unit of 1000, a loaded -2500 becomes -((2500 + 500) / 1000)
    // = -3 and a loaded 2499 becomes (2499 + 500) / 1000 = 2.
    const std::int64_t unit = expr::num_unit();
    // Rounded half away from zero, as integers are read everywhere.
    v.integer = n >= 0 ? (n + unit / 2) / unit : -((-n + unit / 2) / unit);
    v.canonical = std::string(expr::num_to_text_p(n).view());
    return v;
}

Arguments arguments(StrVal parenthesised) {
    Arguments out;
    // With no list, the base is the current depth of the argument section and the count stays 0.
    out.base = core::env_count(core::env::kFnParm);
    // Fewer than two bytes cannot hold both parentheses.
    if (parenthesised.len < 2) return out;
    // The list as the operand of a call with an empty name.
    expr::ExprToken call;
    call.text = parenthesised;
    call.kind = expr::kind::kCall;
    call.start = 0;
    call.length = 0;
    // inner is the byte count between the parentheses, stored in 16 bits.
    call.inner = static_cast<std::uint16_t>(parenthesised.len - 2);
    call.end = parenthesised.len;
    const expr::ExprArgs a = expr::expr_arguments(call, expr::kArgsAll);
    out.status = a.status;
    out.base = a.base;
    out.count = a.count;
    // Types are copied for at most the first 16 arguments, the size of Arguments::types.
    for (int i = 0; i < a.count && i < 16; ++i) out.types[i] = a.types[i];
    return out;
}

ErrCode assign_argument(StrVal name, StrVal stacked, std::uint16_t type, bool missing) {
    const expr::VarKind kind = expr::var_kind(name);
    // Only text, number and integer variables take an argument. An empty name or any other kind
    // answers kTypeMismatch.
    if (name.len == 0 || (kind != expr::VarKind::Text && kind != expr::VarKind::Number &&
                          kind != expr::VarKind::Integer))
        return err::kTypeMismatch;
    core::ScratchScope scope;
    // A missing argument and one stacked with the empty flag both assign the empty value of the
    // variable's kind.
    const bool empty = missing || (type & expr::kArgEmpty) != 0;
    const bool is_text = (type & expr::kArgText) != 0;
    if (kind == expr::VarKind::Text) {
        if (empty) return expr::var_store(name, expr::Value::empty_text());
        if (is_text) return expr::var_store(name, expr::Value::of_text(core::arena_text(stacked.view())));
        // A number goes into a text variable as its canonical text, and a failed conversion
        // returns its error.
        const StrVal text = expr::num_to_text_p(expr::num_load(stacked));
        if (ErrCode e = core::strval_error_of(text)) return e;
        return expr::var_store(name, expr::Value::of_text(text));
    }
    if (empty) return expr::var_store(name, expr::Value::number(0));
    // Converting a text argument into a numeric variable is left to expr_assign_text.
    if (is_text) return expr::expr_assign_text(name, core::arena_text(stacked.view()), false);
    return expr::var_store(name, expr::Value::number(expr::num_load(stacked)));
}

// vars_cut_back restores the snapshot taken by vars_mark.
VarsMark vars_mark() { return expr::vars_snapshot(); }
ErrCode vars_cut_back(const VarsMark& mark) { return expr::vars_restore(mark); }

ErrCode settings_file(StrVal name) { return expr::params_load(name.view(), true); }

int trace_bits() { return expr::sysvar_get(expr::SysVar::Trace); }

}  // namespace vtl::proc::calls
