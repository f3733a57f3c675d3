/*
 * Runs an Accept command from its argument list in one of two ways. With fewer than four
 * arguments, or argument 7 equal to 8, it loads a window definition, runs accept on the
 * definition's ACBOUND$ form text, calls the chosen processing hook with the confirm action and
 * writes the values as a batch output line. Otherwise it loads a screen file, opens a modal window
 * with labels and input controls, installs accept_action and the hook, serves the form and frees
 * it. In both paths a person's cancel is turned into success, while in a batch input run the
 * cancel is returned.
 */
#include "screens/accept_run.h"

#include <algorithm>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "data/open_set.h"
#include "expr/language/evaluator.h"
#include "expr/stores/params_file.h"
#include "expr/stores/var_store.h"
#include "platform/key_actions.h"
#include "screens/accept.h"
#include "screens/batch.h"
#include "screens/context.h"
#include "screens/controls.h"
#include "screens/field_store.h"
#include "screens/param_list.h"
#include "screens/screen_file.h"
#include "screens/window_definitions.h"
#include "screens/window_stack.h"
#include "shell/messages/catalogue.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;
namespace act = platform::action;

constexpr int kFirstHookSlot = 4;
constexpr int kLastHookSlot = 12;
constexpr int kFormFromDefinition = 8;   // argument 7

std::string arg(std::string_view args, int n) { return window_arg(args, n); }

int arg_count(std::string_view args) { return window_arg_count(args); }

// Slots outside 4..12 give no hook, so the 0 that slot_of returns when nothing matches ends in the
// no_hook error.
ProcessHook hook_of(int slot) {
    if (slot < kFirstHookSlot || slot > kLastHookSlot) return nullptr;
    return core::hook_get_as<std::remove_pointer_t<ProcessHook>>(slot);
}

core::ErrCode no_hook() {
    return core::env_set_error_text(cerr::kNotHandled, core::strval_of("ACCEPT_PRC%"), false);
}

// The hook slot a screen's parameters choose.
int slot_of(std::string_view params) {
    // An ACCEPT_PRC% entry that is present or non-empty names the slot directly. Otherwise the
    // first non-empty entry in the order below wins: with both DOCNAME$ and PARM_FILE$ set, the
    // slot is 5, not 4.
    if (param_present(params, "ACCEPT_PRC%") || !param_read(params, "ACCEPT_PRC%").empty())
        return static_cast<int>(param_int(params, "ACCEPT_PRC%"));
    struct Choice {
        std::string_view name;
        int slot;
    };
    constexpr Choice kChoices[] = {{"STEPS$", 7}, {"PRCNAME$", 6}, {"DOCNAME$", 5}, {"PARM_FILE$", 4}};
    for (const Choice& c : kChoices)
        if (!param_read(params, c.name).empty()) return c.slot;
    return 0;
}

core::ErrCode run_definition(std::string_view args, int hook_slot) {
    const std::string name = arg(args, 1);
    const std::string number_text = arg(args, 2);
    // An empty number argument means definition 1; atoi gives 0 for non-numeric text.
    const int number = number_text.empty() ? 1 : std::atoi(number_text.c_str());
    std::string params;
    if (const core::ErrCode e = window_definition_load(name, number, &params)) return e;
    const std::string form_text = param_read(params, "ACBOUND$");
    if (form_text.empty()) return core::env_set_error_text(cerr::kNotHandled, core::strval_of("ACBOUND$"), false);
    // A slot passed by the caller overrides the definition's own ACCEPT_PRC%.
    const int slot = hook_slot != kNoHookSlot ? hook_slot : static_cast<int>(param_int(params, "ACCEPT_PRC%"));
    const ProcessHook hook = hook_of(slot);
    if (hook == nullptr) return no_hook();
    // The depth is recorded so the parameter entry pushed next is popped at the end whatever
    // accept returns.
    const int depth = core::env_count(kParamStack);
    if (const core::ErrCode e = core::env_push(kParamStack, core::strval_of(params))) return e;
    // Deferral is saved and forced on so the form itself writes no batch line; the values line is
    // written below only when the caller was not already deferring.
    const bool deferred = batch_output_deferred();
    batch_output_defer(true);
    // The definition's own entries (ALARM$, ASSIGN$...) serve the form too,
    // after those written behind ACBOUND$'s " /".
    const bool has_params = form_text.find(" /") != std::string::npos;
    // For form text "A,B" and parameters P this gives "A,B /P"; for "A,B /X" it gives "A,B /X:P".
    const std::string full = form_text + (has_params ? ":" : " /") + params;
    const AcceptResult r = accept(param_read(params, "WINNAME$"), full, true);
    batch_output_defer(deferred);
    core::ErrCode result = r.status;
    if (result == cerr::kOk) {
        const core::ErrCode h = hook(kNoState, platform::action_code(act::kMaintenance, platform::maint::kConfirm));
        // A hook answer at or above kCancelled replaces the success; lower answers keep it.
        if (h >= cerr::kCancelled) result = h;
        else if (!deferred) result = batch_output_line(r.values);
    }
    core::env_truncate(kParamStack, depth);
    return result;
}

core::ErrCode run_screen(std::string_view args, int options, int hook_slot) {
    const std::string name = arg(args, 1);
    ScreenFile screen;
    if (const core::ErrCode e = screen_load(name, &screen)) return e;
    const int slot = hook_slot != kNoHookSlot ? hook_slot : slot_of(screen.params);
    const ProcessHook hook = hook_of(slot);
    if (hook == nullptr) return no_hook();
    // Slot 4 is the PARM_FILE$ choice, so that parameter file is loaded before the window opens.
    if (slot == 4) {
        const std::string file = param_read(screen.params, "PARM_FILE$");
        if (const core::ErrCode e = expr::params_load(file, false)) return e;
    }
    ScreenWindow how;
    how.title = screen.has_caption ? screen.caption : std::string(shell::msg_field(shell::msg("0022").view(), 2));
    how.modal = true;
    const std::string col = arg(args, 3);
    const std::string row = arg(args, 4);
    if (!col.empty()) how.col = std::atoi(col.c_str());
    if (!row.empty()) how.row = std::atoi(row.c_str());
    how.bottom_rows = 2;
    how.options = options;
    how.runtime.action = &accept_action;
    int cols = 0;
    int state = kNoState;
    core::ErrCode e = screen_window_open(screen, how, &state, &cols);
    // Without a state there is nothing to free. With one, even a failed open goes on to form_free
    // below.
    if (state == kNoState) return e;
    ScreenState& s = *screen_state_at(state);
    const ScreenDef& d = *screen_def_at(s.def);
    const platform::WindowId window = s.window;
    // Each step runs only while e is still kOk, so the first error is the one returned and later
    // steps are skipped.
    if (e == cerr::kOk && (options & kOptionOpenFiles) != 0) e = screen_open_files(s, d.params, arg(args, 5));
    for (const ScreenLabel& l : d.labels)
        if (e == cerr::kOk) e = control_label(window, l.row, l.col, l.text);
    if (e == cerr::kOk) e = screen_set_win(0);
    if (e == cerr::kOk) e = screen_apply_set(*screen_state_at(state), d.params);
    if (e == cerr::kOk) e = fields_recompute_all(state, recompute_flag::kRecord | recompute_flag::kAssign);
    if (e == cerr::kOk) {
        // screen_action_set works on the current state, so the state is made current first.
        screen_state_set_current(state);
        screen_action_set(&accept_action, nullptr, hook);
        e = form_serve(state);
    }
    form_free(state);
    // A person who cancels ends the command; an unattended form that got
    // no line does not.
    if (e == cerr::kCancelled && !batch_input_active()) return cerr::kOk;
    return e;
}

}  // namespace

core::ErrCode accept_run(std::string_view args, int default_options, int hook_slot) {
    const int count = arg_count(args);
    // Argument 7 is read even when fewer arguments are given; the count test alone already picks
    // the definition path then.
    const bool from_definition = count < 4 || std::atoi(arg(args, 7).c_str()) == kFormFromDefinition;
    if (from_definition) {
        const core::ErrCode e = run_definition(args, hook_slot);
        if (e == cerr::kCancelled && !batch_input_active()) return cerr::kOk;
        return e;
    }
    int options = default_options;
    // A zero default lets argument 7 supply the options.
    if (options == 0) options = std::atoi(arg(args, 7).c_str());
    return run_screen(args, options, hook_slot);
}

}  // namespace vtl::screens
