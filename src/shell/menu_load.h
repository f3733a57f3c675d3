// Loading the application's menu: its line file ("PMT") or, when there is
// none, its definition file ("PPN"), found in the definitions folders by
// the menu name's first comma field. The lines are queued (environment
// section 37 for a line file, 38 for a definition file), built into the
// bar, and each command item's window command is kept in section 5, slot
// id - 1500, for as long as the main window lives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::shell {

inline constexpr int kMenuCommandSection = 5;
inline constexpr int kMenuLineQueue = 37;
inline constexpr int kDefinitionLineQueue = 38;

struct LoadedMenu {
    bool found = false;                   // a file, or lines waiting from an earlier load
    std::vector<platform::MenuNode> bar;
    // For each command item, the titles above it and its label joined by
    // " > ", mnemonic marks taken out (what a person would say they chose).
    std::vector<std::string> paths;
    core::ErrCode code = 0;               // a failure while building (shown by the caller)
};

LoadedMenu menu_load(std::string_view menu);

// The window command of menu item n (id 1500 + n), copied out.
std::string menu_command(int item);

// The text without its "&" mnemonic marks ("&&" stays one "&").
std::string menu_plain_text(std::string_view text);

// Queues in section 38 the menu lines a definition file's menu builds;
// answers the number of lines queued, or 0xFFFF (with the error text and
// code in `code`) when its first definition cannot be loaded.
int menu_from_definitions(std::string_view name, core::ErrCode* code);

}  // namespace vtl::shell
