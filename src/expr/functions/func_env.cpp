// Functions over the environment table and the procedures: _$ (slots,
// stacks and queues), ENVRON$ (settings and named options) and EXEC$
// (parameter files and procedures).
#include <string_view>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "core/params.h"
#include "expr/functions/func_library.h"
#include "expr/language/functions.h"
#include "expr/stores/params_file.h"

namespace vtl::expr::fn {

namespace {

namespace err = core::err;

constexpr std::int64_t kDefaultSection = 30;     // the EXEC$ stack
constexpr std::int64_t kDefaultSlot = 0;
constexpr std::int64_t kCommandLineSlot = core::env::kCmdLine;
constexpr int kProcStack = 30;                    // a procedure leaves its value here
constexpr std::string_view kExecErrorText = "EXEC$()";
// "FEATUREREMOVED": EXEC$ of a procedure while no procedure runner is installed.
constexpr ErrCode kFeatureRemoved = 148;

// A copy of an environment slot as the current entry: a view into the
// table moves with the next store.
ErrCode push_env(StrVal v) { return push_text(v); }

// True when the last component of a path has an extension.
bool has_extension(std::string_view name) {
    const std::size_t folder = name.find_last_of("\\/:");
    const std::size_t dot = name.find_last_of('.');
    return dot != std::string_view::npos && (folder == std::string_view::npos || dot > folder) &&
           dot + 1 < name.size();
}

}  // namespace

ErrCode env_access(const FuncCall& call) {
    const ExprArgs& a = call.args;
    const bool has_value = a.count >= 3;
    StrVal value = core::strval_empty();
    if (has_value) {
        if (ErrCode e = expr_arg_text(a, 3, core::strval_empty(), &value)) return e;
    }
    std::int64_t slot = kDefaultSlot, section = kDefaultSection;
    if (ErrCode e = expr_arg_int(a, 2, kDefaultSlot, &slot)) return e;
    if (ErrCode e = expr_arg_int(a, 1, kDefaultSection, &section)) return e;
    if (section < 0 || section >= core::kEnvSections) return err::kStrOutBound;
    const int sec = static_cast<int>(section);
    if (sec < core::kEnvFirstStack) {
        if (slot < 0) return err::kSyntaxError;
        if (slot >= core::kEnvSlots) return err::kStrOutBound;
        if (has_value) {
            if (ErrCode e = core::env_set(sec, static_cast<int>(slot), value)) return e;
        }
        return push_env(core::env_get(sec, static_cast<int>(slot)));
    }
    // Stacks and queues.
    if (has_value) {
        if (ErrCode e = core::env_push(sec, value)) return e;
    }
    if (slot >= 0) return push_env(core::env_top(sec));
    for (std::int64_t k = -slot; k > 0 && core::env_count(sec) > 0; --k) {
        if (ErrCode e = core::env_pop(sec)) return e;
    }
    return push_text(core::strval_empty());
}

ErrCode environment(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t slot = kCommandLineSlot;
    if (ErrCode e = expr_arg_int(a, 2, kCommandLineSlot, &slot)) return e;
    StrVal name;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &name)) return e;
    if (slot < 0) return err::kSyntaxError;
    if (slot >= core::kEnvSlots) return err::kStrOutBound;
    const StrVal text = core::env_get(core::env::kSettings, static_cast<int>(slot));
    if (slot >= 2) return push_env(text);
    // Slots 0 and 1: the named option of the text, empty when absent.
    const StrVal option = core::param_copy(text, name.view());
    if (!option.is_text()) return push_text(core::strval_empty());
    return err::kOk;
}

ErrCode execute(const FuncCall& call) {
    const ExprArgs& a = call.args;
    StrVal arguments, name;
    if (ErrCode e = expr_arg_text(a, 2, core::strval_empty(), &arguments)) return e;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &name)) return e;
    if (arguments.len == 0 && has_extension(name.view())) {
        if (ErrCode e = params_load(name.view(), false)) return e;
        return push_text(core::strval_empty());
    }
    auto* runner = reinterpret_cast<ProcRunner>(core::hook_get(core::hook::kProcRunner));
    if (runner == nullptr) return core::env_set_error_text(kFeatureRemoved, core::strval_of(kExecErrorText), true);
    const int depth = core::env_count(kProcStack);
    const ErrCode e = runner(name, arguments, kProcRunFromExpression);
    if (stops(e)) return e;
    if (core::env_count(kProcStack) <= depth) return push_text(core::strval_empty());
    const StrVal value = core::env_pop_value(kProcStack);
    return core::strval_error_of(value);
}

}  // namespace vtl::expr::fn
