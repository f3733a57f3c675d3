// The dispatcher: the table of built-in functions (name, entry, argument
// count range, evaluation limit), name lookup, registration, the published
// name list, and the call itself with its arena and argument-stack
// discipline.
#include <array>
#include <cassert>
#include <limits>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "expr/functions/context.h"
#include "expr/functions/func_library.h"
#include "expr/language/functions.h"
#include "expr/values/numbers.h"
#include "expr/stores/sysvars.h"
#include "expr/values/vars.h"

namespace vtl::expr {

namespace {

namespace err = core::err;
using fn::FuncCall;
using fn::Handler;

// How many arguments the dispatcher evaluates before the function runs:
// all of them, none (the function reads their texts), or the first few.
constexpr int kLimitAll = kArgsAll;
constexpr int kLimitNone = kArgsNone;
constexpr int kLimitFirst = 1;
constexpr int kLimitRelation = 4;
constexpr int kAnyCount = 0xFFFF;

// A built-in function: its name, its entry, the range of its argument
// count (checked by the dispatcher: 147 outside it; counted as evaluated
// when the dispatcher evaluates them all, else as written) and how many
// arguments the dispatcher evaluates. A function's number is its place.
struct Builtin {
    std::string_view name;
    Handler handler;
    int min_args;
    int max_args;
    int limit;
};

constexpr std::array<Builtin, kFuncBuiltinCount> kBuiltins = {{
    {"_#", fn::accumulator, 1, 3, kLimitAll},
    {"FN#FLEN", fn::file_length, 1, 1, kLimitAll},
    {"FN#SLEN", fn::text_length, 1, 1, kLimitAll},
    {"FN#PARM", fn::list_number, 1, 3, kLimitAll},
    {"FN#VALN", fn::value_of, 1, 3, kLimitAll},
    {"FN#ACUM", fn::summation, 1, 4, kLimitNone},
    {"CHK#", fn::choose_number, 2, kMaxArgs, kLimitFirst},
    {"FILEFIND", fn::file_find, 1, 4, kLimitAll},
    {"FILEREL", fn::file_relation, 3, 5, kLimitRelation},
    {"FILELOCATE", fn::file_locate, 1, 2, kLimitAll},
    {"FILESEL", fn::file_select, 1, 2, kLimitAll},
    {"FN$CHNG", fn::text_change, 2, 4, kLimitAll},
    {"FN$CHRS", fn::text_chars, 1, 2, kLimitAll},
    {"FN$DATE", fn::date_text_of, 1, 2, kLimitAll},
    {"FN$FLDS", fn::field_or_variable, 1, 2, kLimitNone},
    {"FN$MASK", fn::masked, 2, 3, kLimitAll},
    {"FN$MIDS", fn::text_middle, 2, 3, kLimitAll},
    {"FN$PARM", fn::list_field_of, 1, 3, kLimitAll},
    {"FN$TRIM", fn::text_trimmed, 1, 2, kLimitAll},
    {"ENVELOP$", fn::envelope, 1, 2, kLimitAll},
    {"CHK$", fn::choose_text, 2, kMaxArgs, kLimitFirst},
    {"SORT$", fn::sorted, 1, kMaxArgs, kLimitAll},
    {"EXEC$", fn::execute, 1, 2, kLimitAll},
    {"READ$", fn::read_source, 1, 3, kLimitAll},
    {"WRITE", fn::write_target, 3, 3, kLimitAll},
    {"MACRO$", fn::macro, 1, 3, kLimitAll},
    {"ENVRON$", fn::environment, 1, 2, kLimitAll},
    {"_$", fn::env_access, 1, 3, kLimitAll},
    {"KEY$", fn::key_value, 0, 4, kLimitAll},
    {"TIME$", fn::time_text, 0, 2, kLimitAll},
    {"IER", fn::file_status, 0, 1, kLimitAll},
    {"EXP$", fn::template_text, 1, kAnyCount, kLimitFirst},
    {"SQLCHILD", fn::sql_child, 0, 0, kLimitAll},
}};

static_assert(kBuiltins[kFuncAccumulator - 1].name == "_#");

constexpr int kSqlChild = 33;
static_assert(kBuiltins[kSqlChild - 1].name == "SQLCHILD");
// SQLCHILD nests at most this deep.
constexpr int kSqlDepthMax = 7;

constexpr char kListJoiner = core::kNulSeparator;

int builtin_number(std::string_view name) {
    for (std::size_t i = 0; i < kBuiltins.size(); ++i)
        if (kBuiltins[i].name == name) return static_cast<int>(i + 1);
    return 0;
}

int registered_number(std::string_view name) {
    const FuncContext& c = func_context();
    for (std::size_t i = 0; i < c.registered.size(); ++i)
        if (c.registered[i].name == name) return kFuncRegisteredFirst + static_cast<int>(i);
    return 0;
}

int number_of(std::string_view name) {
    if (const int n = builtin_number(name)) return n;
    return registered_number(name);
}

// The list is published the first time any function runs, so that it is
// in place before an expression can read (0, 8), and never while a text is
// being scanned (the text may lie in the environment table).
ErrCode publish_once() {
    if (core::env_get(core::env::kSettings, core::env::kFuncList).len != 0) return err::kOk;
    return func_list_store();
}

ErrCode run(int number, const FuncCall& call) {
    if (number >= 1 && number <= kFuncBuiltinCount) {
        const Builtin& b = kBuiltins[static_cast<std::size_t>(number - 1)];
        const int count = b.limit == kLimitAll ? call.args.count : fn::written_count(call);
        if (count < b.min_args || count > b.max_args) return err::kSyntaxError;
        return b.handler(call);
    }
    const int slot = number - kFuncRegisteredFirst;
    const FuncContext& c = func_context();
    if (slot < 0 || slot >= static_cast<int>(c.registered.size()) || c.registered[static_cast<std::size_t>(slot)].entry == nullptr)
        return err::kSyntaxError;
    Value result = call.token.kind & kind::kText ? Value::empty_text() : Value::number(0);
    const bool wants_text = result.text;
    const ErrCode e = c.registered[static_cast<std::size_t>(slot)].entry(call.args, &result);
    if (e != err::kOk) return e;
    if (result.text != wants_text) return err::kTypeMismatch;
    return result.text ? fn::push_text(result.s) : fn::push_number(result.n);
}

int limit_of(int number) {
    if (number >= 1 && number <= kFuncBuiltinCount) return kBuiltins[static_cast<std::size_t>(number - 1)].limit;
    return kLimitAll;
}

}  // namespace

std::string_view func_builtin_name(int number) {
    if (number < 1 || number > kFuncBuiltinCount) return {};
    return kBuiltins[static_cast<std::size_t>(number - 1)].name;
}

int func_lookup(StrVal name) {
    if (!name.is_text() || name.len == 0) return 0;
    if (const int n = number_of(name.view())) return n;
    std::string upper(name.view());
    bool changed = false;
    for (char& ch : upper) {
        const char u = core::char_upper(ch);
        changed |= u != ch;
        ch = u;
    }
    return changed ? number_of(upper) : 0;
}

std::uint32_t func_generation() { return func_context().generation; }

ErrCode func_register(std::string_view name, FuncEntry entry) {
    if (name.empty() || entry == nullptr || name.find(kListJoiner) != std::string_view::npos ||
        builtin_number(name) != 0)
        return err::kSyntaxError;
    FuncContext& c = func_context();
    if (const int n = registered_number(name)) {
        c.registered[static_cast<std::size_t>(n - kFuncRegisteredFirst)].entry = entry;
        return func_list_store();
    }
    if (c.registered.size() >= kFuncRegisteredMax) return err::kDataOutBound;
    c.registered.push_back(RegisteredFunction{std::string(name), entry});
    ++c.generation;
    return func_list_store();
}

void func_unregister_all() {
    FuncContext& c = func_context();
    if (c.registered.empty()) return;
    c.registered.clear();
    ++c.generation;
}

ErrCode func_list_store() {
    std::string list;
    for (const Builtin& b : kBuiltins) {
        if (!list.empty()) list += kListJoiner;
        list += b.name;
    }
    const FuncContext& c = func_context();
    for (const RegisteredFunction& r : c.registered) {
        list += kListJoiner;
        list += r.name;
    }
    return core::env_set(core::env::kSettings, core::env::kFuncList, core::strval_of(list));
}

ErrCode func_call(const ExprToken& call) {
    const core::ScratchMark mark = core::arena_push();
    const int stack_base = core::env_count(core::env::kFnParm);
    const int number = call.function;
    if (ErrCode e = publish_once()) return e;

    // SQLCHILD does no database work: it checks and takes one level of
    // nesting, and everything it touched is put back when it returns.
    const std::int16_t saved_row = sysvar_get(SysVar::CurRow);
    const std::int16_t saved_ier = sysvar_get(SysVar::Ier);
    const std::int16_t saved_depth = sysvar_get(SysVar::SqlStk);
    if (number == kSqlChild) {
        if (saved_depth + 1 > kSqlDepthMax) return err::kStrOutBound;
        sysvar_set(SysVar::CurRow, 0);
        sysvar_set(SysVar::SqlStk, static_cast<std::int16_t>(saved_depth + 1));
    }

    const ExprArgs args = expr_arguments(call, limit_of(number));
    ErrCode result = args.status;
    if (result == err::kOk) result = run(number, FuncCall{call, args});

    if (number == kSqlChild) {
        sysvar_set(SysVar::CurRow, saved_row);
        sysvar_set(SysVar::Ier, saved_ier);
        sysvar_set(SysVar::SqlStk, saved_depth);
    }
    if (fn::stops(result)) {
        core::arena_release(mark);
    } else if (core::arena_push() > mark + 1) {
        const StrVal value = core::arena_copy_out(mark, core::arena_current());
        if (ErrCode e = core::strval_error_of(value); e != err::kOk) result = e;
    }
    core::env_truncate(core::env::kFnParm, stack_base);
    // No function pops the argument stack below its count on entry.
    assert(core::env_count(core::env::kFnParm) == stack_base);
    // The value, if any, is the one entry above the call's mark.
    assert(core::arena_push() <= mark + 1);
    return result;
}

}  // namespace vtl::expr
