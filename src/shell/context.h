// The application shell's share of the runtime context: what the entry
// point handed over and the start-up settings that have no other home yet.
// One per process, used on the UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/owned_text.h"
#include "platform/os_file.h"
#include "platform/os_hold.h"
#include "shell/app_descriptor.h"

namespace vtl::shell {

struct ShellContext {
    WindowDispatcher dispatcher = nullptr;
    AppCallback callback = nullptr;
    std::uint8_t flags = 0;
    int screen_columns = 0;
    int screen_rows = 0;
    int fonts_registered = 0;
    bool missing_dictionary_is_none = false;
    // The main window while it is open, its runtime, and what each of its
    // menu items is called (for the lines a run without a display prints).
    int main_window = 0;
    int main_runtime = -1;
    std::vector<std::string> menu_paths;
    // The code of the INPUT line that failed: the program's exit code.
    std::uint16_t input_failure = 0;
    // The session state file, held open (and shared-locked) from this run's
    // start to its end; its path as the system names it and its stamp after
    // this run's last write. A run that only looks (the console) never
    // holds it.
    platform::OsFile session_file;
    core::OwnedText session_path;
    platform::OsStamp session_stamp;
    bool session_observer = false;
    // Records handed to the progress window by the reorganisation running.
    std::uint32_t reorg_done = 0;
    // Pieces copied since a backup or restore began (its progress routine).
    std::uint32_t copy_pieces = 0;
};

// The one shell context of the process. Constant-initialised, so it is
// ready before any other static object might use it.
extern ShellContext g_shell_context;
inline ShellContext& shell_context() { return g_shell_context; }

}  // namespace vtl::shell
