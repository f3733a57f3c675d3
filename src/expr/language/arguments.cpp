/*
 * Evaluates a call's arguments once, up to a limit, and keeps each value on the kArgStack
 * environment stack together with a type word. The typed readers then copy one argument, or the
 * default given for an absent or empty one, into the arena. base records the stack depth before
 * the pushes, so argument k lies at base + k - 1. Evaluation stops at the first cancel or error:
 * the code goes into status, and the arguments read so far are kept.
 */
#include "expr/language/arguments.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/language/engine.h"
#include "expr/values/numbers.h"
#include "expr/language/program.h"

namespace vtl::expr {

namespace {

namespace err = core::err;
constexpr int kArgStack = core::env::kFnParm;

}  // namespace

ExprArgs expr_arguments(const ExprToken& call, int limit) {
    ExprArgs args;
    args.base = core::env_count(kArgStack);
    const int wanted = limit < kMaxArgs ? limit : kMaxArgs;
    // A limit of zero or less, or a call with no inner text, yields no arguments.
    if (wanted <= 0 || call.inner == 0) return args;
    const Program& list = program_for_arguments(call.inner_text());
    const core::ScratchMark mark = core::arena_push();
    std::uint16_t i = 0;
    while (args.count < wanted) {
        engine::Value v;
        const ErrCode s = engine::run_argument(list, &i, v);
        if (s == err::kCancelled || s >= err::kFirstError) {
            args.status = s;
            break;
        }
        // An empty argument is pushed as the empty text and marked kArgEmpty, so readers fall back
        // to their default.
        const bool empty = s == err::kNullExpression;
        char buffer[kNumBytes];
        const StrVal value = empty ? core::strval_empty() : v.text ? v.s : num_bytes(v.n, buffer);
        if (ErrCode e = core::env_push(kArgStack, value)) {
            args.status = e;
            break;
        }
        // The value is now on the stack, so the arena space its evaluation used is freed before
        // the next argument.
        core::arena_release(mark);
        args.types[args.count++] = static_cast<std::uint16_t>((v.text && !empty ? kArgText : 0) | (empty ? kArgEmpty : 0));
        if (!list.more_after(i)) break;
        ++i;
    }
    core::arena_release(mark);
    return args;
}

ErrCode expr_arg(const ExprArgs& args, int index, StrVal def, int def_type) {
    StrVal value = def;
    int type = def_type;
    if (index >= 1 && index <= args.count) {
        const std::uint16_t word = args.types[index - 1];
        if ((word & kArgEmpty) == 0) {
            value = core::env_get(kArgStack, args.base + index - 1);
            type = word & kArgText;
        }
    }
    if (ErrCode e = core::arena_copy_in(value)) return e;
    // The result is the type code: kArgText for a text, 0 for a number. An arena failure is
    // returned instead.
    return static_cast<ErrCode>(type);
}

ErrCode expr_arg_int(const ExprArgs& args, int index, std::int64_t def, std::int64_t* out) {
    const core::ScratchMark mark = core::arena_push();
    std::int64_t scaled = 0;
    // A default that overflows when scaled is read as 0.
    if (num_narrow(static_cast<NumWide>(def) * num_unit(), &scaled) != err::kOk) scaled = 0;
    char buffer[kNumBytes];
    const ErrCode type = expr_arg(args, index, num_bytes(scaled, buffer), kTypeNumber);
    if (type != kTypeNumber) {
        core::arena_release(mark);
        // A text where a number is wanted is a type mismatch.
        return type == kTypeText ? err::kTypeMismatch : type;
    }
    *out = num_current_int();
    core::arena_release(mark);
    return err::kOk;
}

ErrCode expr_arg_text(const ExprArgs& args, int index, StrVal def, StrVal* out) {
    const core::ScratchMark mark = core::arena_push();
    const ErrCode type = expr_arg(args, index, def, kTypeText);
    if (type != kTypeText) {
        core::arena_release(mark);
        return type == kTypeNumber ? err::kTypeMismatch : type;
    }
    *out = core::arena_current();
    return err::kOk;
}

}  // namespace vtl::expr
