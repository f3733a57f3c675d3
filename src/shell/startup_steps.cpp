#include "shell/startup_steps.h"

#include "expr/locale.h"
#include "expr/sysvars.h"
#include "expr/var_lifecycle.h"
#include "expr/var_store.h"
#include "platform/window_layer.h"

namespace vtl::shell {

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

ErrCode menu_session(std::string_view) {
    // There is no menu to show yet: say so and end the session cleanly.
    platform::window_layer().notice("ventalio: el men\xFA principal a\xFAn no est\xE1 disponible");
    return core::err::kOk;
}

void session_mark_clean() {}

}  // namespace vtl::shell
