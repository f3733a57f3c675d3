// Building a menu bar from menu lines, the form both menu files come to.
// A line's leading tabs give its depth; what follows is a title (one comma
// field: a submenu) or a command item (a label, a comma and the window
// command). Trailing blanks are ignored and blank lines skipped. A line at
// depth k first closes the submenus open deeper than k (never the bar);
// a title then opens a submenu under the innermost one left, a command item
// is added to it. Command items take ids from 1500 in order; the window
// layer maps at most 200 of them (1500 to 1699), and a 201st stops the
// building with 145 naming the menu, keeping what came before.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::shell {

inline constexpr int kFirstMenuId = 1500;
inline constexpr int kMenuCommands = 200;

struct MenuLine {
    int depth = 0;
    bool title = false;
    std::string label;     // CP1252; "&" marks the mnemonic
    std::string command;   // a command item's window command
};

// The line's item; nothing for a blank line.
std::optional<MenuLine> menu_line_parse(std::string_view line);

// The line as a menu file writes it (tabs, label, comma, command).
std::string menu_line_text(int depth, std::string_view label, std::string_view command, bool title);

struct MenuBuild {
    std::vector<platform::MenuNode> bar;
    // The command of item id 1500 + n at n.
    std::vector<std::string> commands;
    core::ErrCode code = 0;   // 145 when a command item found no id left
};

// The bar the lines build. Touches no store of the runtime.
MenuBuild menu_build(std::span<const std::string> lines);

}  // namespace vtl::shell
