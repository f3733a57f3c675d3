/*
 * Runs the INPUT file as a batch of window commands. Whether OUTPUT was given sets the batch
 * output switch, and its value is ignored. Each line then runs through the default dispatcher
 * until one answers non-zero or the file ends. The file is closed, a failing code is shown, and
 * the code is kept in the shell context as the exit code.
 */
#include "shell/batch_input.h"

#include <string>

#include "core/arena.h"
#include "core/cmdline.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "core/text_ops.h"
#include "screens/batch.h"
#include "shell/context.h"
#include "shell/messages/error_report.h"
#include "shell/window_commands.h"

namespace vtl::shell {

namespace {

std::string option_text(core::Option option, bool* found) {
    const core::ScratchScope scope;
    const core::StrVal value = core::option_value(option, found);
    // The value is copied into a std::string before the scratch scope releases the trimmed,
    // unquoted view.
    return std::string(core::text_unquote(core::text_trim(value, core::kTrimBoth)).view());
}

}  // namespace

core::ErrCode batch_input_run() {
    shell_context().input_failure = 0;
    bool output = false;
    option_text(core::Option::Output, &output);
    screens::batch_output_set(output);
    bool found = false;
    const std::string input = option_text(core::Option::Input, &found);
    // A missing or empty INPUT option is success, and input_failure stays 0.
    if (!found || input.empty()) return core::err::kOk;
    core::ErrCode result = screens::batch_input_open(input);
    std::string line;
    while (result == core::err::kOk && screens::batch_input_line(&line)) {
        // An empty line is a command with no type: 163 ends the input.
        core::env_delete(core::env::kEnvVar, core::env::kErrorText);
        core::err_clear();
        result = window_command(core::strval_of(line), &window_dispatch_default);
    }
    screens::batch_input_close();
    if (result != core::err::kOk) error_show(result);
    shell_context().input_failure = result;
    return result;
}

}  // namespace vtl::shell
