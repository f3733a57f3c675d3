/*
 * Opens, runs and closes maintenance windows. build loads the screen and opens its window with
 * maint_action_win and maint_follow_up as handlers. It then adds labels, opens files, saves the
 * main file's state and resets its buffer, and positions it with position before creating the
 * toolbar and status row and showing the window. maint_close puts the saved file state back and
 * frees the form, and maint_open calls it when any step of build fails after the window state
 * exists. maint_aux handles the writing of parameters and the stack of window parameters.
 */
#include "screens/maint_window.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "data/declarations.h"
#include "data/file_ref.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "expr/stores/params_file.h"
#include "expr/stores/sysvars.h"
#include "screens/accept.h"
#include "screens/controls.h"
#include "screens/field_store.h"
#include "screens/geometry.h"
#include "screens/maint_action.h"
#include "screens/maint_fields.h"
#include "screens/maint_records.h"
#include "screens/maint_view.h"
#include "screens/param_codes.h"
#include "screens/param_list.h"
#include "screens/screen_file.h"
#include "screens/screen_opening.h"
#include "screens/window_stack.h"
#include "shell/messages/catalogue.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;

constexpr int kRecomputeOnOpen = recompute_flag::kRecord | recompute_flag::kAssign;

// strtol with base 0 reads "0x1F" as hex and a leading 0 as octal, and text that is no number as
// 0.
int number_arg(std::string_view args, int n, int fallback) {
    const std::string text = window_arg(args, n);
    if (text.empty()) return fallback;
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

int key_of_window(const ScreenDef& def) {
    const int key = static_cast<int>(param_int(def.params, "INDEX%"));
    const data::FileDecl* file = data::decl_file(def.main_file);
    // An INDEX% below 1 or above the declared key count, or a main file with no declaration, gives
    // key 1.
    if (key < 1 || file == nullptr || key > file->key_count) return 1;
    return key;
}

// Steps 5 to 8 of the opening: SET$, the mode, the first position.
core::ErrCode position(int state, int options) {
    ScreenState& s = *screen_state_at(state);
    const ScreenDef& def = *screen_def_at(s.def);
    if (const core::ErrCode e = screen_apply_set(s, def.params)) return e;
    const int file = def.main_file;
    if (file == 0) {
        // Without a main file the option alone decides between edit mode and search mode.
        s.mode = (options & kOptionEditMode) != 0 ? maint_mode::kEdit : maint_mode::kSearch;
    } else {
        // A main file whose status is non-zero opens in new mode, ahead of the edit mode option.
        s.mode = data::dat_status(file) != 0                ? maint_mode::kNew
                 : (options & kOptionEditMode) != 0         ? maint_mode::kEdit
                                                            : maint_mode::kSearch;
    }
    if (file != 0 && data::dat_is_open(file)) {
        data::FileRef ref;
        if (const core::ErrCode e = data::dat_ref(file, ref)) return e;
        if (const core::ErrCode e = data::dat_use_key(ref, s.key_index)) return e;
        // Only with option 0x04 and without edit mode: a new-mode window clears the buffer, and
        // any other window moves to the first record of the IK$(1) range.
        if ((options & kOptionByMode) != 0 && (options & kOptionEditMode) == 0) {
            const bool fresh = s.mode == maint_mode::kNew;
            const core::ErrCode st =
                fresh ? data::dat_move(file, data::move_flag::kClear)
                      : maint_move(file, data::move_flag::kTop, s.key_index == 1 ? maint_key_prefix(state, 1) : "");
            if (st >= cerr::kFirstError) return st;
            // The form starts empty: so does the buffer, the position stays.
            if (!fresh) data::dat_clear(file, false);
        }
    }
    // With edit mode the fields are recomputed from the record and the assignments.
    if ((options & kOptionEditMode) != 0)
        if (const core::ErrCode e = fields_recompute_all(state, kRecomputeOnOpen)) return e;
    return cerr::kOk;
}

// The order matters: the state is reported as soon as the window opens, so that a later failure
// lets maint_open close it. The main file's state is saved before the buffer is reset and before
// position moves it.
core::ErrCode build(std::string_view args, int options, int* state_out) {
    *state_out = kNoState;
    const std::string name = window_arg(args, 1);
    // Argument 10 sets WMaxRow, and is 0 when not given.
    expr::sysvar_set(expr::SysVar::WMaxRow, static_cast<std::int16_t>(number_arg(args, 10, 0)));
    ScreenFile screen;
    if (const core::ErrCode e = screen_load(name, &screen)) return e;
    ScreenWindow how;
    // Entry 1 of message 0022 is the title for a window with option 0x04, and entry 2 for any
    // other.
    how.title = shell::msg_field(shell::msg("0022").view(), (options & kOptionByMode) != 0 ? 1 : 2);
    // Arguments 3 and 4 give the column and row, and are -1 when not given.
    how.col = number_arg(args, 3, -1);
    how.row = number_arg(args, 4, -1);
    how.status_row = true;
    how.bottom_rows = 1;
    how.options = options;
    how.toolbar_set = 1;
    how.runtime.action = &maint_action_win;
    how.runtime.follow_up = &maint_follow_up;
    int cols = 0;
    int state = kNoState;
    const core::ErrCode opened = screen_window_open(screen, how, &state, &cols);
    *state_out = state;
    if (opened != cerr::kOk) return opened;
    ScreenState& s = *screen_state_at(state);
    const ScreenDef& d = *screen_def_at(s.def);
    const platform::WindowId window = s.window;
    const int runtime_index = s.runtime;
    s.key_index = key_of_window(d);
    for (const ScreenLabel& l : d.labels)
        if (const core::ErrCode e = control_label(window, l.row, l.col, l.text)) return e;
    screen_state_set_current(state);
    if (const core::ErrCode e = screen_set_win(0)) return e;
    if ((options & kOptionOpenFiles) != 0)
        if (const core::ErrCode e = screen_open_files(*screen_state_at(state), d.params, window_arg(args, 5))) return e;
    if (d.main_file != 0 && data::dat_is_open(d.main_file)) {
        ScreenState& kept = *screen_state_at(state);
        // Restored by maint_close, which puts the main file back as it was before this window
        // opened.
        kept.file_state = data::dat_save_state(d.main_file);
        kept.has_file_state = true;
        // What another window typed into the record is its own, put back
        // when this one closes: this window starts from the record as
        // stored (or from none), so its moves never save those edits.
        if (maint_record_stored(d.main_file))
            data::dat_copy_buffer(d.main_file, data::CopyDirection::SavedToWorking);
        else
            data::dat_clear(d.main_file, false);
    }
    if (const core::ErrCode e = position(state, options)) return e;
    screen_state_set_current(state);
    screen_action_set(&maint_action_win, &maint_follow_up, nullptr);
    if ((options & kOptionLocked) != 0)
        if (WindowRuntime* r = runtime_at(runtime_index)) r->options |= runtime_option::kLocked;
    // Maintenance windows always use toolbar set 1, captioned for the window's width.
    if (const core::ErrCode e = maint_view_create(window, 1, cols, screen_state_at(state)->key_index)) return e;
    platform::WindowLayer& layer = platform::window_layer();
    layer.show_window(window);
    layer.activate_window(window);
    maint_refresh(state);
    return cerr::kOk;
}

}  // namespace

void maint_close(int state) {
    ScreenState* s = screen_state_at(state);
    if (s == nullptr) return;
    if (s->has_file_state && data::dat_is_open(s->file_state.file)) data::dat_restore_state(s->file_state);
    s->has_file_state = false;
    form_free(state);
}

core::ErrCode maint_open(std::string_view args, int options, int* state) {
    // A positive argument 7 replaces the caller's options entirely.
    const int given = number_arg(args, 7, -1);
    if (given > 0) options = given;
    *state = kNoState;
    const core::ErrCode e = build(args, options, state);
    if (e != cerr::kOk) {
        // Without a window state there is nothing to close, so only the geometry override is
        // reset.
        if (*state != kNoState) maint_close(*state);
        else geom_reset_override();
        *state = kNoState;
    }
    return e;
}

core::ErrCode maint_main(std::string_view args, int options) {
    int state = kNoState;
    if (const core::ErrCode e = maint_open(args, options, &state)) return e;
    // The window's loop runs until it ends, and the answer is 0 whatever it did.
    win_run(screen_state_at(state)->window);
    return cerr::kOk;
}

core::ErrCode maint_aux(std::string_view args) {
    const std::string first = window_arg(args, 1);
    const int count = window_arg_count(args);
    // "0" writes the parameters named by PARM_FILE_WRITE$ into PARM_FILE$; the error names the
    // first of the two that is empty.
    if (first == "0") {
        const std::string file = param_of_window(param::kParmFile);
        const std::string names = param_of_window(param::kParmFileWrite);
        if (file.empty() || names.empty())
            return core::env_set_error_text(cerr::kNotHandled,
                                            core::strval_of(file.empty() ? "PARM_FILE$" : "PARM_FILE_WRITE$"), false);
        return expr::params_save(file, names);
    }
    // "1" with a second argument pushes the current definition's parameters (empty without one),
    // and "1" alone pops one entry when the stack holds any.
    if (first == "1" && count >= 2) {
        const ScreenDef* def = screen_def_current();
        return core::env_push(kParamStack, core::strval_of(def != nullptr ? std::string_view(def->params) : ""));
    }
    if (first == "1") {
        if (core::env_count(kParamStack) > 0) core::env_pop(kParamStack);
        return cerr::kOk;
    }
    // Any other first argument is refused with message 0031.
    return core::env_set_error_text(cerr::kNotHandled, shell::msg("0031"), true);
}

}  // namespace vtl::screens
