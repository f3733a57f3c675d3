/*
 * Form hooks that act only when the window action maps to the maintenance action and otherwise
 * answer 0. Each reads its form's parameters through the window's parameter list and answers its
 * own code on that action. The step hook turns each STEPS$ entry into a window command through
 * step_command and runs it with app_dispatch. accept_hooks_install registers the three hooks in
 * slots 4, 6 and 7.
 */
#include "app/accept_hooks.h"

#include <string>

#include "app/invoicing_app.h"
#include "core/arena.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "expr/language/evaluator.h"
#include "expr/stores/params_file.h"
#include "platform/key_actions.h"
#include "screens/param_codes.h"
#include "screens/param_list.h"
#include "shell/window_commands.h"

namespace vtl::app {

namespace {

namespace cerr = core::err;

constexpr core::ErrCode kSaved = 8;
constexpr core::ErrCode kDone = 24;
constexpr int kMainConditionSlot = 1;
constexpr core::ErrCode kFeatureRemoved = 148;

bool confirmation(int action) { return platform::action_of(action) == platform::action::kMaintenance; }

// A STEPS$ entry as a window command: a quoted or computed entry is
// evaluated, a plain one is the command as written.
core::ErrCode step_command(std::string_view entry, std::string* out) {
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    // A leading quote or a '+' anywhere marks an expression, so 'Prc'+X$ is evaluated while
    // PrcExec A runs as written.
    const bool expression = !entry.empty() && (entry.front() == '\'' || entry.front() == '"' ||
                                               entry.find('+') != std::string_view::npos);
    if (!expression) {
        out->assign(entry);
        return cerr::kOk;
    }
    // The result is copied into out before the scope releases the arena text it views.
    const core::ScratchScope scope;
    const core::StrVal text = expr::expr_eval_text(core::strval_of(entry));
    if (const core::ErrCode e = core::strval_error_of(text)) return e;
    out->assign(text.view());
    return cerr::kOk;
}

}  // namespace

core::ErrCode hook_parameter_save(int, int action) {
    if (!confirmation(action)) return cerr::kOk;
    const std::string file = screens::param_of_window(screens::param::kParmFile);
    const std::string names = screens::param_of_window(screens::param::kParmFileWrite);
    // Without both parameters nothing is saved, but kSaved is still answered.
    if (!file.empty() && !names.empty())
        if (const core::ErrCode e = expr::params_save(file, names)) return e;
    return kSaved;
}

core::ErrCode hook_steps(int, int action) {
    if (!confirmation(action)) return cerr::kOk;
    const std::string condition = screens::param_of_window(screens::param::kCond);
    // The condition is stored before any step runs, so the commands see it.
    if (const core::ErrCode e =
            core::env_set(core::env::kEnvVar, kMainConditionSlot, core::strval_of(condition)))
        return e;
    const std::string steps = screens::param_of_window(screens::param::kSteps);
    for (int i = 1, n = screens::list_entries(steps); i <= n; ++i) {
        std::string command;
        if (const core::ErrCode e = step_command(screens::list_entry(steps, i), &command)) return e;
        // An entry that is blank or evaluates to empty text is skipped.
        if (command.empty()) continue;
        const core::ErrCode e = shell::window_command(core::strval_of(command), &app_dispatch);
        // Commands already run stay done; later entries are not run.
        if (e != cerr::kOk) return e;
    }
    return kDone;
}

core::ErrCode hook_reset(int, int action) {
    if (!confirmation(action)) return cerr::kOk;
    const std::string first = screens::param_of_window(screens::param::kReset, 1);
    if (!first.empty()) {
        const core::ScratchScope scope;
        // The evaluation's answer is ignored; 148 is answered whatever it was.
        expr::expr_eval(core::strval_of(first));
    }
    return kFeatureRemoved;
}

void accept_hooks_install() {
    using Hook = core::ErrCode(int, int);
    core::hook_set_as<Hook>(&hook_parameter_save, 4);
    core::hook_set_as<Hook>(&hook_steps, 6);
    core::hook_set_as<Hook>(&hook_reset, 7);
}

}  // namespace vtl::app
