/*
 * Turns a window statement's text into a dispatch code and parameters, then hands them to the
 * dispatcher kept in the shell context. The first dispatcher passed in stays installed for every
 * later call. The default dispatcher reads the code's high 16 bits as a window type and runs that
 * type's form, procedure, help, font choice or evaluation.
 */
#include "shell/window_commands.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/language/evaluator.h"
#include "expr/functions/func_macro.h"
#include "proc/executor.h"
#include "screens/accept_run.h"
#include "screens/maint_window.h"
#include "screens/selection.h"
#include "shell/context.h"
#include "shell/help.h"
#include "shell/messages/catalogue.h"

namespace vtl::shell {

namespace {

namespace err = core::err;

// The option flags of a capture form opened by a window command.
constexpr int kAcceptRunOptions = 82;

// Sets message 0031 as the error text for kNotHandled and answers what env_set_error_text returns.
ErrCode not_defined() { return core::env_set_error_text(err::kNotHandled, msg("0031"), true); }

}  // namespace

std::uint32_t window_dispatch_code(std::string_view name) {
    const int type = screens::window_type_number(name);
    return type == window_type::kNone ? kUnknownWindowType : window_code_of_type(type);
}

ErrCode window_command(core::StrVal text, WindowDispatcher dispatcher) {
    ShellContext& s = shell_context();
    // Only a null slot takes the given dispatcher; later ones are ignored.
    if (s.dispatcher == nullptr) s.dispatcher = dispatcher;
    const core::ScratchScope scope;
    const core::StrVal expanded = expr::macro_expand(text, expr::macro_flag::kPlain, core::strval_empty());
    if (ErrCode e = core::strval_error_of(expanded)) return e;
    const screens::WindowStatement statement = screens::window_statement_split(expanded.view());
    // This check comes after expansion and splitting, so a macro error is answered even when no
    // dispatcher is installed.
    if (s.dispatcher == nullptr) return not_defined();
    return s.dispatcher(window_dispatch_code(statement.word), core::strval_of(statement.arguments));
}

ErrCode window_dispatch_default(std::uint32_t code, core::StrVal parameters) {
    // Non-zero low bits mean an unknown name, since kUnknownWindowType sits in the low half: type
    // 5 gives 0x00050000, while an unknown name gives 163.
    if ((code & 0xFFFF) != 0) return not_defined();
    switch (static_cast<int>(code >> 16)) {
        case window_type::kAcceptRun:
            return screens::accept_run(parameters.view(), kAcceptRunOptions, screens::kNoHookSlot);
        case window_type::kPrcExec: return proc::procedure_window(parameters);
        case window_type::kMantAux: return screens::maint_aux(parameters.view());
        case window_type::kHelp: return help_window(parameters.view());
        case window_type::kFontSet: return screens::font_set();
        case window_type::kExpEval: {
            const core::ScratchScope scope;
            const ErrCode r = expr::expr_eval(parameters);
            // Warnings below kFirstError become success.
            return r >= err::kFirstError ? r : err::kOk;
        }
        default: return not_defined();
    }
}

}  // namespace vtl::shell
