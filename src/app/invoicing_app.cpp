#include "app/invoicing_app.h"

namespace vtl::app {

// The application's stages (hooks, settings files and session state, stop)
// come with its own work; for now each stage succeeds doing nothing.
core::ErrCode app_callback(int stage) {
    switch (shell::stage_of(stage)) {
        case 1: return core::err::kOk;
        case 2: return core::err::kOk;
        case 3: return core::err::kOk;
        default: return core::err::kOk;
    }
}

// Commands the application does not handle go on to the runtime's dispatch.
core::ErrCode app_dispatch(core::StrVal) { return core::err::kNotHandled; }

shell::AppDescriptor app_descriptor() {
    return shell::AppDescriptor{kAppCode, kAppTitle, kAppFlags, &app_callback};
}

}  // namespace vtl::app
