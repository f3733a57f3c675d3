// The program's entry point: hands the runtime the invoicing application's
// identity and turns the runtime's exit code into the process status.
#include "app/invoicing_app.h"
#include "platform/process_args.h"
#include "shell/runtime.h"

int main(int argc, char** argv) {
    const std::string command_line = vtl::platform::command_line_from_argv(argc, argv);
    const vtl::core::ErrCode code =
        vtl::shell::runtime_main(command_line, vtl::app::app_descriptor(), &vtl::app::app_dispatch);
    return vtl::platform::exit_status(code);
}
