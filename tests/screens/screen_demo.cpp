// screen-demo NAME: shows the screen file NAME (.PAN with its .PPN, found
// beside NAME) as a form with a plain handler: the fields in line order,
// Enter and Tab forward, Shift+Tab back, Ok confirms, Esc or the close box
// cancels. Prints the confirmed texts, one a line, and ends with 0; a
// cancelled form ends with 122, a failure with its code. The window layer
// follows the environment (VENTALIO_UI, VENTALIO_SCRIPT,
// VENTALIO_TRANSCRIPT): Qt where there is a display or VENTALIO_UI=qt asks
// for it, where VENTALIO_SHOT=FILE.png writes the form as it waits.
#include <cstdio>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/context.h"
#include "core/env_table.h"
#include "core/params.h"
#include "core/number_text.h"
#include "expr/stores/var_lifecycle.h"
#include "platform/key_actions.h"
#include "platform/os_path.h"
#include "platform/qt/qt_session.h"
#include "platform/text_codec.h"
#include "platform/ui_session.h"
#include "screens/controls.h"
#include "screens/dispatch.h"
#include "screens/fonts.h"
#include "screens/form.h"
#include "screens/screen_file.h"
#include "screens/window_stack.h"

namespace {

using namespace vtl;
namespace act = platform::action;

constexpr int kCancelled = 122;
constexpr core::ErrCode kClose = 0x08;

struct Demo {
    platform::WindowId window = platform::kNoWindow;
    int fields = 0;
    bool confirmed = false;
    std::vector<std::string> texts;
};

Demo& demo() {
    static Demo d;
    return d;
}

void move_focus(int step) {
    Demo& d = demo();
    platform::WindowLayer& layer = platform::window_layer();
    const int current = layer.focused_control(d.window) - screens::field_control(1);
    const int next = ((current < 0 ? 0 : current) + step + d.fields) % d.fields;
    layer.focus_control(d.window, screens::field_control(next + 1));
}

core::ErrCode demo_action(int, int action) {
    Demo& d = demo();
    switch (platform::action_of(action)) {
        case act::kNextField: move_focus(1); return 0;
        case act::kPreviousField: move_focus(-1); return 0;
        case act::kEscape:
        case act::kSystemClose: return kClose;
        case act::kMaintenance:
            if (platform::action_parameter(action) != platform::maint::kConfirm) return 0;
            d.confirmed = true;
            d.texts = screens::form_texts(d.window, d.fields);
            return kClose;
        default: return 0;
    }
}

void fail(core::ErrCode code) {
    std::string text = "screen-demo: error " + std::to_string(code);
    const core::StrVal detail = core::env_get(core::env::kEnvVar, core::env::kErrorText);
    if (detail.len > 0) text += ": " + platform::cp1252_to_utf8(detail.view());
    std::fprintf(stderr, "%s\n", text.c_str());
}

int show_demo(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: screen-demo NAME\n", stderr);
        return 2;
    }
    core::core_configure(512, core::kKeepCapacity);
    if (core::core_start() != 0 || expr::sysvars_create() != 0) return 145;
    if (const auto problem = platform::ui_session_start()) {
        std::fprintf(stderr, "screen-demo: %s\n", platform::cp1252_to_utf8(problem->text).c_str());
        return problem->code;
    }
    // The screen's folder is where its parameter file and the font file are.
    const std::string name = platform::runtime_path_from_os(argv[1]);
    const std::size_t slash = name.rfind('\\');
    const std::string folder = slash == std::string::npos ? std::string(".") : name.substr(0, slash);
    core::env_set(core::env::kSettings, core::env::kDocPath, core::strval_of(folder));

    screens::screens_events_install();
    screens::font_register(24, 12, 0, "Lucida Console");
    screens::fonts_load();

    screens::ScreenFile screen;
    int status = 0;
    if (const core::ErrCode e = screens::screen_load(name, &screen)) {
        fail(e);
        status = e;
    } else {
        std::string title;
        int keymap = 0;
        {
            const core::ScratchScope scope;
            const core::StrVal params = core::strval_of(screen.params);
            title = core::param_value(params, "TITLE$", core::kParamUnquote).view();
            keymap = static_cast<int>(core::text_to_int(core::param_value(params, "KEYMAP%", 0)));
        }
        screens::WindowRuntime runtime;
        runtime.action = &demo_action;
        runtime.keymap = keymap;
        const int index = screens::runtime_add(runtime);
        demo().fields = static_cast<int>(screen.fields.size());
        if (const core::ErrCode e = screens::form_open(screen, title, index, {}, &demo().window)) {
            fail(e);
            status = e;
        } else {
            screens::win_run(demo().window);
            if (demo().confirmed) {
                for (const std::string& text : demo().texts)
                    std::printf("%s\n", platform::cp1252_to_utf8(text).c_str());
            } else {
                status = kCancelled;
            }
        }
        screens::runtime_remove(index);
    }
    screens::win_reset();
    platform::ui_session_stop();
    core::core_stop();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int code = platform::qt::qt_layer_start(argc, argv); code != 0) return code;
    const int status = show_demo(argc, argv);
    platform::qt::qt_layer_stop();
    return status;
}
