#include "shell/runtime.h"

#include <string>

#include "core/arena.h"
#include "core/context.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "expr/formatting/locale.h"
#include "proc/executor.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/language_module.h"
#include "core/cmdline.h"
#include "shell/context.h"
#include "shell/messages/error_log.h"
#include "shell/messages/error_report.h"
#include "core/paths.h"
#include "platform/ui_session.h"
#include "screens/dispatch.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "shell/startup_steps.h"
#include "shell/help.h"
#include "shell/menu_session.h"

namespace vtl::shell {

namespace {

using core::env::kSettings;
namespace env = core::env;

constexpr std::string_view kDefaultLanguage = "ES";
constexpr std::string_view kStartMenu = "P0MENU";
constexpr int kTraceOn = 0x1;
constexpr int kTraceAbout = 0x100;
constexpr int kTraceQuiet = 0x10;

using FieldVarHook = core::StrVal(int, core::StrVal, core::StrVal);

std::string env_text(int section, int slot) { return std::string(core::env_get(section, slot).view()); }

ErrCode set_text(int section, int slot, std::string_view text) {
    return core::env_set(section, slot, core::strval_of(text));
}

// The locale text: message 0019, NUL, message 0117, NUL and a blank.
ErrCode store_locale() {
    std::string locale(msg("0019").view());
    locale += '\0';
    locale += msg("0117").view();
    locale += '\0';
    locale += ' ';
    if (ErrCode e = set_text(kSettings, env::kLocale, locale)) return e;
    return expr::locale_refresh();
}

int trace_from_option() {
    core::ScratchScope scope;
    bool found = false;
    const core::StrVal value = core::option_value(core::Option::Trace, &found);
    return (found ? core::text_to_int(value) : 0) | kTraceOn;
}

// (0, 2) becomes the code joined to the second field of the old value; the
// entry point's second field stands in while (0, 2) has none, so that
// /APNAME:ZZ01 gives "ZZ01:" followed by the application's second field.
ErrCode store_application_code(std::string_view entry_code) {
    core::ScratchScope scope;
    bool found = false;
    std::string code(core::option_value(core::Option::ApName, &found).view());
    if (!found) code = entry_code;
    if (code.empty()) return core::err::kOk;
    auto second_field = [](std::string_view text) {
        const auto colon = text.find(':');
        return colon == std::string_view::npos ? std::string() : std::string(text.substr(colon + 1));
    };
    std::string second = second_field(env_text(kSettings, env::kApName));
    if (second.empty()) second = second_field(entry_code);
    std::string value = code.substr(0, code.find(':'));
    if (!second.empty()) value += ":" + second;
    return set_text(kSettings, env::kApName, value);
}

std::string application_prefix_code() {
    const std::string code = env_text(kSettings, env::kApName);
    return code.substr(0, code.find(':'));
}

ErrCode load_dictionary(const AppDescriptor& app) {
    const std::string apcode = env_text(kSettings, env::kApName);
    const bool wanted = (app.flags & startup_flag::kLoadDictionary) != 0 ||
                        ((app.flags & startup_flag::kLoadDictionaryIfCodeChanged) != 0 && app.code != apcode);
    if (!wanted) return core::err::kOk;
    core::env_delete(env::kEnvVar, env::kErrorText);
    core::err_clear();
    const std::string code = application_prefix_code();
    if (code.size() < 2) return core::err::kLoadStrError;
    const std::string prefix = code.substr(0, 2);
    ErrCode result = dict_load(env_text(kSettings, env::kDocPath), prefix, "");
    if (result != core::err::kOk) {
        core::folders_init(2);
        result = dict_load(env_text(kSettings, env::kDocPath), prefix, "");
    }
    // A program that may run without a dictionary takes a missing one as
    // none; an included dictionary that is missing still fails.
    if (result == core::err::kFileNotFound && shell_context().missing_dictionary_is_none &&
        !dict_exists(env_text(kSettings, env::kDocPath), prefix)) {
        core::env_delete(env::kEnvVar, env::kErrorText);
        core::err_clear();
        return core::err::kOk;
    }
    if (result == core::err::kOk) result = vars_define_files();
    return result;
}

}  // namespace

void runtime_prepare(WindowDispatcher dispatcher) {
    core::core_configure(kEntryArenaEntries, core::kKeepCapacity);
    error_log_attach_headless();
    ShellContext& s = shell_context();
    s.dispatcher = dispatcher;
    s.screen_columns = kScreenColumns;
    s.screen_rows = kScreenRows;
    screens::geom_set_default(kScreenColumns, kScreenRows);
    // The first display font: 24 x 12, weight 400, "Lucida Console".
    if (screens::font_register(24, 12, 0, "Lucida Console")) ++s.fonts_registered;
    screens::screens_events_install();
}

WindowDispatcher runtime_dispatcher() { return shell_context().dispatcher; }

void runtime_take_missing_dictionary_as_none(bool none) { shell_context().missing_dictionary_is_none = none; }

ErrCode runtime_start(std::string_view command_line, const AppDescriptor& app) {
    ShellContext& s = shell_context();
    s.callback = app.callback;
    s.flags = app.flags;
    catalogue_reset();

    ErrCode result = core::core_start();
    // The action script and the transcript: a script that cannot be played
    // stops the start before anything else happens.
    if (result == core::err::kOk) {
        if (const auto problem = platform::ui_session_start()) {
            result = core::env_set_error_text(problem->code, core::strval_of(problem->text), false);
            error_show(result);
            return result;
        }
    }
    if (result == core::err::kOk) result = vars_start();
    if (result != core::err::kOk) {
        if (result > core::err::kLastAnswer) error_show(result);
        return result;
    }
    core::hook_set_as<FieldVarHook>(&field_var_provider, core::hook::kFieldVars);
    records_start();
    // EXEC$ runs procedures from the first statement of the session on.
    proc::proc_start();

    result = store_locale();
    if (result == core::err::kOk) result = core::cmdline_normalise(command_line);
    if (result == core::err::kOk && app.callback != nullptr) result = app.callback(app.flags * 16 + 1);
    if (result == core::err::kOk && core::env_get(kSettings, env::kLangCode).len == 0)
        result = set_text(kSettings, env::kLangCode, kDefaultLanguage);
    if (result == core::err::kOk) trace_set(trace_from_option());
    if (result == core::err::kOk) result = store_application_code(app.code);
    if (result == core::err::kOk && !app.title.empty()) result = set_text(kSettings, env::kApDesc, app.title);
    if (result == core::err::kOk) result = core::folders_init(1);

    bool dictionary_tried = false;
    if (result == core::err::kOk) {
        dictionary_tried = true;
        result = load_dictionary(app);
    }
    if ((app.flags & startup_flag::kDictionaryOptional) != 0 &&
        (result == core::err::kLoadStrError || result == core::err::kFileNotFound))
        result = core::err::kOk;
    if (result == core::err::kOk && dictionary_tried) fonts_load();  // its failure is ignored

    const int trace = trace_get();
    if ((trace & kTraceAbout) != 0 && (trace & kTraceQuiet) == 0 && (trace & kTraceOn) != 0)
        about_show(std::to_string(precis_get()));

    // Stage 2 runs after a short application code too; its answer replaces
    // the start-up's only when it fails.
    if ((result == core::err::kOk || result == core::err::kLoadStrError) && app.callback != nullptr) {
        const ErrCode ready = app.callback(app.flags * 16 + 2);
        if (ready != core::err::kOk) result = ready;
    }
    if (result == core::err::kOk) {
        core::env_delete(env::kEnvVar, env::kErrorText);
        core::err_clear();
    }
    if (result > core::err::kLastAnswer) error_show(result);
    // No session follows: what the start-up opened is closed now.
    if (result != core::err::kOk) records_stop();
    return result;
}

ErrCode runtime_stop(AppCallback callback, ErrCode session) {
    const ErrCode stage3 = callback != nullptr ? callback(3) : core::err::kOk;
    proc::proc_stop();
    records_stop();
    // Clean only once every record file is closed and its index written.
    session_mark_clean();
    vars_stop();
    const ErrCode freed = core::core_stop();
    platform::ui_session_stop();
    ErrCode code = session != 0 ? session : stage3 != 0 ? stage3 : freed;
    // A batch input refused at one of its lines ends as that line did,
    // warnings included: it is never reported as success.
    if (shell_context().input_failure != 0) return shell_context().input_failure;
    return code >= core::err::kFirstError ? code : core::err::kOk;
}

ErrCode runtime_main(std::string_view command_line, const AppDescriptor& app, WindowDispatcher dispatcher) {
    runtime_prepare(dispatcher);
    const ErrCode started = runtime_start(command_line, app);
    if (started != core::err::kOk) {
        core::core_stop();
        platform::ui_session_stop();
        return started;
    }
    const ErrCode session = menu_session(kStartMenu);
    return runtime_stop(app.callback, session);
}

}  // namespace vtl::shell
