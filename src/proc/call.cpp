// CALL and LOCALVARS: a procedure calling an entry of a procedure with
// arguments, and the called entry taking them into its variables.
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "proc/error_texts.h"
#include "proc/executor.h"
#include "proc/run.h"

namespace vtl::proc {

namespace {

namespace err = core::err;

constexpr int kArgStack = core::env::kFnParm;
constexpr int kLocalFlagField = 3;

core::StrVal field(core::StrVal list, char sep, int n) {
    return core::text_unquote(core::text_trim(core::list_field(list, sep, n), core::kTrimBoth));
}

}  // namespace

// "entry,file[,local] (arguments)": the first word holds the entry, the file
// and whether the run has local variables (yes unless the third field's
// integer value is 0); the rest is the argument list.
ErrCode call_statement(Run& run, core::StrVal text) {
    const LineWords w = split_first_word(text.view());
    const core::StrVal head = core::strval_of(w.first);
    const core::StrVal entry = field(head, ',', 1);
    const core::StrVal file = field(head, ',', 2);
    bool local = true;
    if (core::list_count(head, ',') >= kLocalFlagField)
        local = calls::integer(core::list_field(head, ',', kLocalFlagField)) != 0;

    std::string list(w.rest);
    if (!list.empty() && list.front() != '(') list = "(" + list + ")";
    if (!list.empty() && list.back() != ')') return err::kSyntaxError;
    const int base = core::env_count(kArgStack);
    const calls::Arguments args = calls::arguments(core::strval_of(list));
    if (args.status > err::kLastAnswer) {
        core::env_truncate(kArgStack, base);
        return args.status;
    }
    CallArguments frame;
    frame.base = args.base;
    frame.remaining = args.count;
    for (int i = 0; i < args.count; ++i) frame.types[static_cast<std::size_t>(i)] = args.types[i];

    ProcContext& ctx = proc_context();
    ctx.call_arguments = &frame;
    ErrCode r = procedure_run(entry, file, local ? run_flag::kLocalScope : 0);
    ctx.call_arguments = nullptr;
    if (r == err::kOk && core::env_count(kArgStack) != base)
        r = error_text_add(err::kSyntaxError, "%s", {kUntakenArguments});
    core::env_truncate(kArgStack, base);
    return r;
}

// Names from the last to the first take the values their CALL pushed, the
// last pushed first; names beyond them receive the empty value.
ErrCode localvars_statement(Run& run, core::StrVal text) {
    CallArguments* a = run.arguments;
    const int names = core::list_count(text, ',');
    for (int k = names; k >= 1; --k) {
        const core::ScratchScope scope;
        const core::StrVal name = core::text_trim(core::list_field(text, ',', k), core::kTrimBoth);
        const bool on_top = a != nullptr && a->remaining > 0 && core::env_count(kArgStack) == a->base + a->remaining;
        if (!on_top) {
            if (ErrCode e = calls::assign_argument(name, core::strval_empty(), 0, true)) return e;
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(a->remaining - 1);
        if (ErrCode e = calls::assign_argument(name, core::env_top(kArgStack), a->types[at], false)) return e;
        core::env_pop(kArgStack);
        --a->remaining;
    }
    return err::kOk;
}

}  // namespace vtl::proc
