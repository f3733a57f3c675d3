#include "shell/startup_steps.h"

#include <string>

#include "core/cmdline.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "expr/formatting/context.h"
#include "expr/formatting/locale.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_lifecycle.h"
#include "expr/stores/var_store.h"
#include "platform/window_layer.h"
#include "shell/messages/error_report.h"
#include "shell/window_commands.h"

namespace vtl::shell {

namespace {
// _SCRSTAT: the session runs the RUN option's command instead of the menu.
constexpr std::int16_t kScrStatRun = 8;
}  // namespace

// The variable store with the system variables; formatting reads _PRECIS,
// _AUXSTAT and the century variables from it.
ErrCode vars_start() {
    if (ErrCode e = expr::sysvars_create()) return e;
    expr::format_context().sysvar = static_cast<expr::SysVarReader>(&expr::sysvar_get);
    return core::err::kOk;
}

void vars_stop() { expr::vars_free(); }

core::StrVal field_var_provider(int, core::StrVal, core::StrVal) {
    return core::strval_error(core::err::kNotHandled);
}

void trace_set(int value) { expr::sysvar_set(expr::SysVar::Trace, static_cast<std::int16_t>(value)); }
int trace_get() { return expr::sysvar_get(expr::SysVar::Trace); }
int precis_get() { return expr::sysvar_get(expr::SysVar::Precis); }

ErrCode dict_load(std::string_view, std::string_view, std::string_view) { return core::err::kOk; }
ErrCode vars_define_files() { return core::err::kOk; }
ErrCode fonts_load() { return core::err::kOk; }
void about_show(std::string_view) {}

// With RUN the session is that one window command; its failure is shown
// and becomes the session's code.
ErrCode menu_session(std::string_view) {
    bool found = false;
    const std::string run(core::option_value(core::Option::Run, &found).view());
    if (!found || run.empty()) {
        // There is no menu to show yet: say so and end the session cleanly.
        platform::window_layer().notice("ventalio: el men\xFA principal a\xFAn no est\xE1 disponible");
        return core::err::kOk;
    }
    expr::sysvar_flag(static_cast<int>(expr::SysVar::ScrStat), kScrStatRun, true);
    // The command's error shows its own origin, not one left from start-up.
    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    core::err_clear();
    const ErrCode result = window_command(core::strval_of(run), &window_dispatch_default);
    if (result != core::err::kOk) error_show(result);
    return result;
}

void session_mark_clean() {}

}  // namespace vtl::shell
