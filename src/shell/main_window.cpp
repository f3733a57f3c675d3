#include "shell/main_window.h"

#include <algorithm>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/paths.h"
#include "core/pending_error.h"
#include "expr/stores/sysvars.h"
#include "platform/key_actions.h"
#include "platform/ui_session.h"
#include "screens/caption.h"
#include "screens/context.h"
#include "screens/window_stack.h"
#include "shell/context.h"
#include "shell/help.h"
#include "shell/logo.h"
#include "shell/menu_build.h"
#include "shell/menu_load.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_report.h"
#include "shell/window_commands.h"

namespace vtl::shell {

namespace {

namespace act = platform::action;

// _SCRSTAT: the main window is open.
constexpr std::int16_t kScrStatMainWindow = 2;
// _AUXSTAT: close without asking.
constexpr std::int16_t kAuxStatCloseQuietly = 32;
// A handler answer that closes its window.
constexpr core::ErrCode kCloseWindow = 8;
constexpr core::ErrCode kNoMainWindow = 0xFFFF;
// The largest grid a menu name may ask for, either way.
constexpr int kMaxGrid = 500;

// Screens open: the window runtimes that show a form.
int screens_open() {
    int n = 0;
    for (const screens::WindowRuntime& r : screens::screens_context().runtimes)
        if (r.used && r.form) ++n;
    return n;
}

bool script_exhausted() {
    const platform::ActionScript& script = platform::action_script();
    return script.given() && script.peek() == nullptr;
}

// A run without a display says what each menu item does, as a person
// watching the windows would see it.
bool narrating() { return platform::window_layer().headless(); }

void narrate(const std::string& line) {
    if (narrating()) platform::window_layer().notice(line);
}

core::ErrCode run_menu_item(int item) {
    const std::string command = menu_command(item);
    const ShellContext& s = shell_context();
    const std::string chosen = static_cast<std::size_t>(item) < s.menu_paths.size()
                                   ? s.menu_paths[static_cast<std::size_t>(item)]
                                   : std::to_string(kFirstMenuId + item);
    narrate("Men\xFA: " + chosen);
    narrate("Orden: " + command);
    // Each command's error shows its own origin, never one left before it.
    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    core::err_clear();
    const core::ErrCode result = window_command(core::strval_of(command), &window_dispatch_default);
    if (narrating()) {
        std::string said(core::env_get(core::env::kEnvVar, core::env::kErrorText).view());
        if (said.empty()) said = error_base_text(result);
        narrate("Respuesta: " + std::to_string(result) + (result == core::err::kOk ? "" : ", " + said));
    }
    return result;
}

// The menu name's comma field n (1-based), blanks trimmed.
std::string_view name_field(std::string_view name, int n) {
    for (int i = 1; i < n; ++i) {
        const std::size_t comma = name.find(',');
        if (comma == std::string_view::npos) return {};
        name.remove_prefix(comma + 1);
    }
    name = name.substr(0, name.find(','));
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
}

int grid_size(std::string_view text) {
    int v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
        if (v > kMaxGrid) return -1;
    }
    return text.empty() ? -1 : v;
}

}  // namespace

void main_grid_setup(std::string_view menu) {
    screens::geom_set_default(grid_size(name_field(menu, 2)), grid_size(name_field(menu, 3)));
}

platform::PixelRect logo_place(int client_width, int client_height) {
    // Its own size, or smaller (proportions kept) where the window is.
    const int room_w = std::max(1, client_width - 2 * kLogoInset);
    const int room_h = std::max(1, client_height - 2 * kLogoInset);
    int width = kLogoWidth;
    int height = kLogoHeight;
    if (width > room_w || height > room_h) {
        if (room_w * kLogoHeight <= room_h * kLogoWidth) {
            width = room_w;
            height = std::max(1, room_w * kLogoHeight / kLogoWidth);
        } else {
            height = room_h;
            width = std::max(1, room_h * kLogoWidth / kLogoHeight);
        }
    }
    return {kLogoInset + (room_w - width) / 2, kLogoInset + (room_h - height) / 2, width, height};
}

bool main_logo_draw(platform::WindowId window, const std::string& bitmap) {
    platform::WindowLayer& layer = platform::window_layer();
    platform::ControlDef logo;
    logo.kind = platform::ControlKind::Image;
    logo.id = kLogoControl;
    logo.rect = logo_place(screens::geom_client_width(), screens::geom_client_height());
    logo.image_data = bitmap;
    if (layer.create_control(window, logo)) return true;
    logo.image_data.clear();
    logo.image = core::path_join(core::folder_path(static_cast<int>(core::FolderKind::Default)), kPartnerLogo);
    return layer.create_control(window, logo);
}

core::ErrCode main_window_open(std::string_view menu, platform::WindowId* window) {
    *window = platform::kNoWindow;
    ShellContext& s = shell_context();
    expr::sysvar_flag(static_cast<int>(expr::SysVar::ScrStat), kScrStatMainWindow, true);
    LoadedMenu loaded = menu_load(menu);
    main_grid_setup(menu);

    screens::WindowRuntime runtime;
    runtime.action = &main_action;
    runtime.form = false;
    const int index = screens::runtime_add(runtime);
    screens::WindowOpen open;
    open.kind = platform::WindowKind::Mant;
    open.title = screens::caption_line("");
    open.menu_layer = true;
    open.runtime = index;
    platform::WindowId main = platform::kNoWindow;
    if (index == screens::kNoRuntime || screens::win_open(open, &main) != core::err::kOk) {
        screens::runtime_remove(index);
        return kNoMainWindow;
    }
    platform::WindowLayer& layer = platform::window_layer();
    if (loaded.found && !loaded.bar.empty()) layer.set_menu_bar(main, loaded.bar);
    main_logo_draw(main, logo_bitmap());
    s.main_window = main;
    s.main_runtime = index;
    s.menu_paths = std::move(loaded.paths);
    layer.show_window(main);
    layer.activate_window(main);
    // A menu that failed while building is shown once; what it built stays.
    if (loaded.code != 0) error_show(loaded.code);
    *window = main;
    return core::err::kOk;
}

void main_window_forget() {
    ShellContext& s = shell_context();
    if (s.main_window != platform::kNoWindow && screens::win_on_stack(s.main_window)) screens::win_destroy(s.main_window);
    screens::runtime_remove(s.main_runtime);
    s.main_window = platform::kNoWindow;
    s.main_runtime = screens::kNoRuntime;
    s.menu_paths.clear();
    for (int slot = 0; slot < kMenuCommands; ++slot) core::env_delete(kMenuCommandSection, slot);
}

int close_request() {
    const int screens_count = screens_open();
    const int windows = screens::win_depth();
    if (screens_count > 1 || windows > 1) {
        const core::ScratchScope scope;
        const core::StrVal text = msg_format("0032", {screens_count, windows});
        message_box(text.view(), "", static_cast<int>(BoxKind::Warning));
        return 0;
    }
    if ((expr::sysvar_get(expr::SysVar::AuxStat) & kAuxStatCloseQuietly) != 0) return 1;
    // The close an exhausted script gives has no one left to answer.
    if (script_exhausted()) return 1;
    const core::ScratchScope scope;
    // The question's two lines are parted by a tab, LF and CR in the
    // catalogue: the box gets one line break.
    std::string text(msg_format("0033", {screens_count, windows}).view());
    for (std::size_t at = text.find("\t\n\r"); at != std::string::npos; at = text.find("\t\n\r", at))
        text.replace(at, 3, "\r\n");
    return confirm(text);
}

core::ErrCode main_action(int, int action) {
    core::ErrCode result = core::err::kOk;
    switch (platform::action_of(action)) {
        case act::kMenuCommand: result = run_menu_item(platform::action_parameter(action)); break;
        case act::kMenuLayerClose:
            if (close_request() == 1) {
                narrate("Ventalio termina");
                return kCloseWindow;
            }
            return core::err::kOk;
        case act::kHelp: result = help_window(""); break;
        default: return core::err::kOk;
    }
    // Answers below the warnings never reach the dispatch, whose bits would
    // read them as asking to close the window.
    return result >= core::err::kCancelled ? result : core::err::kOk;
}

}  // namespace vtl::shell
