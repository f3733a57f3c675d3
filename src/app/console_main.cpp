// ventalio-console: a headless program for application authors and
// scripted checks. It starts the runtime exactly as ventalio does (same
// identity, start-up, settings and functions, the headless window layer),
// evaluates expressions in that one session and prints one line for each:
// the value as text (a number as its canonical text, so 0 is an empty
// line), or "error N: MESSAGE" for an answer of 122 or more, MESSAGE being
// what the error box would show. -p runs a procedure as the window command
// PrcExec runs it with those parameters (files, entry, settings files),
// printing nothing on success and "error N: MESSAGE" on failure; -e and -p
// are taken in the order given.
//
//   ventalio-console [/OPTION:VALUE ...] [-e EXPRESSION | -p PARAMETERS ...]
//
// Where the application has no dictionary it starts without record files,
// so that expressions can be tried in any folder.
//
// Without -e it reads expressions from standard input, one a line, with a
// "> " prompt when standard input is a terminal. The exit status is a
// failed start-up's code; otherwise 0 when every answer was below 128, else
// the last such code (255 at most).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/invoicing_app.h"
#include "app/usage.h"
#include "core/arena.h"
#include "core/context.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "expr/language/evaluator.h"
#include "expr/values/numbers.h"
#include "expr/language/token.h"
#include "platform/process_args.h"
#include "platform/text_codec.h"
#include "shell/messages/error_report.h"
#include "shell/runtime.h"
#include "shell/session_state.h"
#include "shell/startup_steps.h"
#include "shell/window_commands.h"

namespace {

using vtl::core::ErrCode;
namespace err = vtl::core::err;

constexpr std::string_view kExpressionSwitch = "-e";
constexpr std::string_view kProcedureSwitch = "-p";
constexpr std::string_view kPrompt = "> ";
constexpr char kUiVariable[] = "VENTALIO_UI";

constexpr std::string_view kConsoleUsage =
    "Uso: ventalio-console [/OPCION:VALOR ...] [-e EXPRESION | -p PARAMETROS ...]\n"
    "\n"
    "Arranca el entorno como ventalio, sin pantalla, y eval\xFA" "a cada EXPRESION en orden\n"
    "en la misma sesi\xF3n; sin -e ni -p lee una expresi\xF3n por l\xEDnea de la entrada est\xE1ndar.\n"
    "Escribe una l\xEDnea por expresi\xF3n: su valor, o \"error N: MENSAJE\".\n"
    "-p ejecuta un procedimiento como PrcExec con esos PARAMETROS (ficheros;...,entrada,ajustes);\n"
    "no escribe nada si termina bien, o \"error N: MENSAJE\" si falla.\n"
    "\n";

// One -e or -p, in the order given; texts are UTF-8 as typed.
struct Action {
    bool procedure = false;
    std::string text;
};

struct Arguments {
    std::vector<std::string> options;   // passed to the runtime as ventalio gets them
    std::vector<Action> actions;
    bool missing_expression = false;
};

Arguments split_arguments(int argc, char** argv) {
    Arguments a;
    a.options.emplace_back(argc > 0 ? argv[0] : "ventalio-console");
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == kExpressionSwitch || argv[i] == kProcedureSwitch) {
            if (i + 1 >= argc) {
                a.missing_expression = true;
                break;
            }
            const bool procedure = argv[i] == kProcedureSwitch;
            a.actions.push_back(Action{procedure, argv[++i]});
        } else {
            a.options.emplace_back(argv[i]);
        }
    }
    return a;
}

constexpr std::string_view kLineEndShown = " | ";
constexpr char kWriteFailed[] = "ventalio-console: no se puede escribir la salida\n";

// One line of output: the line ends inside it (of a message or of a value)
// are shown as " | ", so that each expression keeps to its own line.
void write_line(std::string_view cp1252) {
    std::string one;
    one.reserve(cp1252.size());
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const char c = cp1252[i];
        if (c != '\r' && c != '\n') {
            one.push_back(c);
            continue;
        }
        if (c == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
        one.append(kLineEndShown);
    }
    const std::string out = vtl::platform::cp1252_to_utf8(one);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
}

// True when everything written so far reached standard output.
bool output_intact() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

// The error trail and the pending error are cleared after each action, as
// the error box does.
void end_action() {
    vtl::core::env_delete(vtl::core::env::kEnvVar, vtl::core::env::kErrorText);
    vtl::core::err_clear();
}

// Runs a procedure as the window command PrcExec with these parameters;
// prints a line only when it fails.
ErrCode run_procedure(std::string_view utf8) {
    const std::string parameters = vtl::platform::utf8_to_cp1252(utf8);
    ErrCode result = err::kStringTooLong;
    if (parameters.size() <= vtl::core::kMaxText) {
        vtl::core::err_clear();
        const std::uint32_t code = vtl::shell::window_code_of_type(vtl::shell::window_type::kPrcExec);
        result = vtl::app::app_dispatch(code, vtl::core::strval_of(parameters));
    }
    if (result != err::kOk) write_line("error " + std::to_string(result) + ": " + vtl::shell::error_message(result));
    end_action();
    return result;
}

// Evaluates one expression and prints its line; answers the evaluation's
// answer.
ErrCode answer(std::string_view utf8) {
    const std::string text = vtl::platform::utf8_to_cp1252(utf8);
    ErrCode result = err::kOk;
    {
        vtl::core::ScratchScope scope;
        result = text.size() > vtl::core::kMaxText ? err::kStringTooLong
                                                    : vtl::expr::expr_eval(vtl::core::strval_of(text));
        if (result >= err::kCancelled) {
            vtl::core::err_raise(vtl::core::kRaiseIfFirst, vtl::core::Origin::ExpExec, result);
            write_line("error " + std::to_string(result) + ": " + vtl::shell::error_message(result));
        } else if (result == vtl::expr::kTypeText) {
            write_line(vtl::core::arena_current().view());
        } else {
            write_line(vtl::expr::num_to_text_p(vtl::expr::num_current()).view());
        }
    }
    end_action();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (vtl::app::usage_requested(argc, argv)) {
        std::fputs(vtl::platform::cp1252_to_utf8(kConsoleUsage).c_str(), stdout);
        std::fputs(vtl::platform::cp1252_to_utf8(vtl::app::usage_text()).c_str(), stdout);
        return 0;
    }
    const Arguments args = split_arguments(argc, argv);
    if (args.missing_expression) {
        std::fputs(vtl::platform::cp1252_to_utf8(kConsoleUsage).c_str(), stderr);
        return vtl::platform::exit_status(err::kBadCommandLine);
    }
    // The console never has a person in front of a window.
    setenv(kUiVariable, "headless", 1);

    std::vector<const char*> option_argv;
    for (const std::string& o : args.options) option_argv.push_back(o.c_str());
    const std::string command_line =
        vtl::platform::command_line_from_argv(static_cast<int>(option_argv.size()), option_argv.data());
    vtl::app::warn_unknown_options(command_line);

    const vtl::shell::AppDescriptor app = vtl::app::app_descriptor();
    vtl::shell::runtime_prepare(&vtl::app::app_dispatch);
    vtl::shell::runtime_take_missing_dictionary_as_none(true);
    // The console looks at the shop beside the running program: it never
    // asks to recover nor marks the session.
    vtl::shell::session_state_observe_only();
    const ErrCode started = vtl::shell::runtime_start(command_line, app);
    if (started != err::kOk) {
        vtl::core::core_stop();
        return vtl::platform::exit_status(started);
    }

    ErrCode last_error = err::kOk;
    bool lost = false;
    // An answer that cannot be written ends the run: 131 (Fichero I/O).
    auto note = [&last_error, &lost](ErrCode result) {
        if (result >= err::kFirstError) last_error = result;
        if (!output_intact()) lost = true;
        return !lost;
    };
    if (!args.actions.empty()) {
        for (const Action& a : args.actions)
            if (!note(a.procedure ? run_procedure(a.text) : answer(a.text))) break;
    } else {
        const bool interactive = isatty(STDIN_FILENO) != 0;
        std::string line;
        for (;;) {
            if (interactive) {
                std::fwrite(kPrompt.data(), 1, kPrompt.size(), stdout);
                std::fflush(stdout);
            }
            line.clear();
            int c = 0;
            while ((c = std::fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
            if (c == EOF && line.empty()) break;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!note(answer(line)) || c == EOF) break;
        }
        if (interactive && !lost) std::fputc('\n', stdout);
    }
    if (lost) {
        std::fputs(kWriteFailed, stderr);
        last_error = err::kFileIo;
    }

    vtl::shell::session_mark_clean();
    const ErrCode code = vtl::shell::runtime_stop(app.callback, last_error);
    return vtl::platform::exit_status(code);
}
