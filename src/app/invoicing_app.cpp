#include "app/invoicing_app.h"

#include "app/accept_hooks.h"

#include <string>
#include <type_traits>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "core/paths.h"
#include "core/text_format.h"
#include "core/text_ops.h"
#include "expr/language/evaluator.h"
#include "screens/doc_window.h"
#include "screens/maint_window.h"
#include "shell/copy_window.h"
#include "shell/field_help.h"
#include "shell/reorg_window.h"
#include "shell/session_state.h"
#include "shell/settings_files.h"
#include "shell/window_commands.h"

namespace vtl::app {

namespace {

// The application's settings files; only the fourth is mandatory.
constexpr std::string_view kSettingsFiles =
    "%APPPATH_DATA%\\%APNAME%CLCUSR.%DATABASE_HOST%.%DATABASE_DBNAME%.DAT,%APNAME%CLCUSR.DAT,"
    "%APPPATH_DATA%\\%APNAME%PARINI.DAT,%APNAME%CLCFIX.DAT;1,QVCLCUSR.DAT,%APPPATH_DATA%\\QVCLCUSR.DAT";

// The answer of the file-transfer program, which this application lacks.
constexpr core::ErrCode kFileTransferAbsent = 148;

constexpr std::string_view kInitialAssignments = "RLV=1;DOCSB$='OFERTA';DOCSO$='PEDIDO';DOCSS$='ENTREGA,FACTURA'";

// The help folder is the definitions folder's "Help", where "%s" stands for
// the language code in lower case.
core::ErrCode set_help_folder() {
    core::ScratchScope scope;
    const std::string help = core::path_join(core::env_get(0, core::env::kDocPath).view(), "Help");
    const core::StrVal lang = core::text_lower(core::env_get(0, core::env::kLangCode));
    const core::StrVal folder = core::text_format(static_cast<std::uint32_t>(core::kMaxText), help, {lang});
    if (core::ErrCode e = core::strval_error_of(folder)) return e;
    return core::env_set(0, core::env::kHelpPath, folder);
}

core::ErrCode stage_ready() {
    if (core::ErrCode e = set_help_folder()) return e;
    if (core::ErrCode e = shell::settings_files_load(kSettingsFiles)) return e;
    const core::ErrCode r = expr::expr_eval(core::strval_of(kInitialAssignments));
    if (r >= core::err::kFirstError) return r;
    return shell::session_state(shell::session_stage::kStart);
}

}  // namespace

// Stage 1 registers the capture forms' hooks and field help (F1 on a field
// of a form); the application's functions come with their own work; the
// ready stage loads the settings and, last, starts the session state
// (which may ask to recover the record files).
core::ErrCode app_callback(int stage) {
    switch (shell::stage_of(stage)) {
        case 1:
            accept_hooks_install();
            core::hook_set_as<std::remove_pointer_t<shell::FieldHelpHook>>(&shell::field_help, core::hook::kFieldHelp);
            return core::err::kOk;
        case 2: return stage_ready();
        case 3: return core::err::kOk;
        default: return core::err::kOk;
    }
}

// Every window command first checks that no other run took the session
// over (139). The application's own windows: the file-transfer program
// answers that it is not there (148 naming it); Reorg rebuilds a chosen
// record file; Copy backs up or restores; MantMain opens a maintenance window; the document windows
// are not served yet (163, "Proceso no definido"). Every other command
// goes on to the runtime's dispatch.
core::ErrCode app_dispatch(std::uint32_t code, core::StrVal parameters) {
    if (const core::ErrCode e = shell::session_state(shell::session_stage::kCheck)) return e;
    if ((code & 0xFFFF) == 0) {
        switch (static_cast<int>(code >> 16)) {
            case shell::window_type::kFileTrans:
                return core::env_set_error_text(kFileTransferAbsent, core::strval_of("FileTransWizzard"), false);
            case shell::window_type::kReorg: return shell::reorg_window();
            case shell::window_type::kCopy: return shell::copy_window(parameters.view());
            case shell::window_type::kMantMain:
                return screens::maint_main(parameters.view(), screens::kMantMenuOptions);
            case shell::window_type::kLnManMain:
                return screens::lnman_main(parameters.view(), screens::kDocMenuOptions);
            default: break;
        }
    }
    return shell::window_dispatch_default(code, parameters);
}

shell::AppDescriptor app_descriptor() {
    return shell::AppDescriptor{kAppCode, kAppTitle, kAppFlags, &app_callback};
}

}  // namespace vtl::app
