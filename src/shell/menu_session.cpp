#include "shell/menu_session.h"

#include <string>

#include "core/arena.h"
#include "core/cmdline.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "expr/stores/sysvars.h"
#include "platform/ui_session.h"
#include "platform/window_layer.h"
#include "screens/window_stack.h"
#include "shell/batch_input.h"
#include "shell/context.h"
#include "shell/main_window.h"
#include "shell/messages/error_report.h"
#include "shell/window_commands.h"

namespace vtl::shell {

namespace {

// _SCRSTAT: the main window is open (2); the RUN option's command runs
// instead of the menu (8).
constexpr std::int16_t kScrStatRun = 8;
constexpr core::ErrCode kNoMainWindow = 0xFFFF;

std::string option(core::Option which, bool* found) {
    const core::ScratchScope scope;
    return std::string(core::option_value(which, found).view());
}

// Each command starts with no error left from before it.
void clear_error() {
    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    core::err_clear();
}

}  // namespace

core::ErrCode menu_session(std::string_view start_menu) {
    bool run_given = false;
    const std::string run = option(core::Option::Run, &run_given);
    if (start_menu.empty() && run.empty()) {
        error_show(core::err::kNotHandled);
        return core::err::kNotHandled;
    }
    // OUTPUT, then the INPUT lines (a failing one is shown there and ends
    // the session with its code).
    if (const core::ErrCode e = batch_input_run()) return e;
    core::ErrCode result = core::err::kOk;

    platform::WindowLayer& layer = platform::window_layer();
    platform::WindowId main = platform::kNoWindow;
    if (result == core::err::kOk) {
        if (run_given) {
            expr::sysvar_flag(static_cast<int>(expr::SysVar::ScrStat), kScrStatRun, true);
            clear_error();
            result = window_command(core::strval_of(run), &window_dispatch_default);
        } else if (layer.headless() && !platform::action_script().given()) {
            layer.notice("ventalio: sin pantalla y sin guion de acciones (VENTALIO_SCRIPT) no hay a qui\xE9n "
                         "mostrar el men\xFA; para trabajar sin ventanas use /RUN");
            return kNoMainWindow;
        } else {
            result = main_window_open(start_menu, &main);
        }
    }
    if (result != core::err::kOk) {
        if (result != kNoMainWindow || core::err_pending().code != 0) error_show(result);
        else layer.notice("ventalio: no se pudo crear la ventana principal");
        main_window_forget();
        return result;
    }
    if (main != platform::kNoWindow) {
        layer.run_until(main, [main] { return screens::win_on_stack(main); });
    }
    // After RUN, or a main window gone with others still open: the session
    // lasts until the windows left have closed.
    while (screens::win_depth() > 0) {
        const platform::WindowId top = screens::win_top();
        screens::win_run(top);
        if (screens::win_top() == top) screens::win_destroy(top);
    }
    // What was still waiting for windows that are gone is dropped.
    layer.discard_posted();
    main_window_forget();
    return core::err::kOk;
}

}  // namespace vtl::shell
