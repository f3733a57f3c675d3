#include "shell/startup_steps.h"

#include "platform/window_layer.h"
#include "shell/context.h"

namespace vtl::shell {

ErrCode vars_start() { return core::err::kOk; }
void vars_stop() {}

core::StrVal field_var_provider(int, core::StrVal, core::StrVal) {
    return core::strval_error(core::err::kNotHandled);
}

void trace_set(int value) { shell_context().trace = static_cast<std::int16_t>(value); }
int trace_get() { return shell_context().trace; }
int precis_get() { return 2; }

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
