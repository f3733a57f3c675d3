// The program's entry point: starts the window layer (Qt where there is a
// display), hands the runtime the invoicing application's identity and
// turns the runtime's exit code into the process status.
#include <cstdio>
#include <string>

#include "app/invoicing_app.h"
#include "app/usage.h"
#include "platform/process_args.h"
#include "platform/qt/qt_session.h"
#include "platform/text_codec.h"
#include "shell/runtime.h"

int main(int argc, char** argv) {
    if (vtl::app::usage_requested(argc, argv)) {
        std::fputs(vtl::platform::cp1252_to_utf8(vtl::app::usage_text()).c_str(), stdout);
        return 0;
    }
    // Qt serves the windows unless the run is headless; Qt takes its own
    // options (-platform ...) out of the arguments.
    if (const std::uint16_t code = vtl::platform::qt::qt_layer_start(argc, argv); code != 0)
        return vtl::platform::exit_status(code);
    const std::string command_line = vtl::platform::command_line_from_argv(argc, argv);
    vtl::app::warn_unknown_options(command_line);
    const vtl::core::ErrCode code =
        vtl::shell::runtime_main(command_line, vtl::app::app_descriptor(), &vtl::app::app_dispatch);
    vtl::platform::qt::qt_layer_stop();
    return vtl::platform::exit_status(code);
}
