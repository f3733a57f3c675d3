/*
 * Turns menu lines into a menu bar of nested nodes plus a list of item commands. menu_line_parse
 * splits one line into depth, label and command, and menu_line_text writes that form back.
 * menu_build runs each parsed line through a stack of open submenus, so a line at depth k first
 * folds any deeper submenus into their parents. Item ids and the commands vector grow in step, so
 * item id 1500 + n always has its command at index n.
 */
#include "shell/menu_build.h"


namespace vtl::shell {

namespace {

// The first comma outside single or double quotes; npos when none.
std::size_t comma_outside_quotes(std::string_view text) {
    // Holds the opening quote while inside quotes, and only that same character ends it: in "say
    // 'a,b" the single quote does not end the double-quoted part.
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',') {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string_view trim_right(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::string_view trim_left_blanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

}  // namespace

std::optional<MenuLine> menu_line_parse(std::string_view line) {
    line = trim_right(line);
    MenuLine out;
    // Only tabs count toward depth, and a leading space ends the count: "\t\t&File" is depth 2
    // with label "&File".
    while (!line.empty() && line.front() == '\t') {
        ++out.depth;
        line.remove_prefix(1);
    }
    // A line of only tabs and blanks gives no item.
    if (trim_left_blanks(line).empty()) return std::nullopt;
    const std::size_t comma = comma_outside_quotes(line);
    // With no unquoted comma, the whole rest of the line is a title, leading blanks kept.
    if (comma == std::string_view::npos) {
        out.title = true;
        out.label = line;
        return out;
    }
    out.label = trim_right(line.substr(0, comma));
    // The command keeps everything after the first unquoted comma, so "Open, DO X,1" gives the
    // command "DO X,1".
    out.command = trim_left_blanks(line.substr(comma + 1));
    return out;
}

std::string menu_line_text(int depth, std::string_view label, std::string_view command, bool title) {
    std::string line(static_cast<std::size_t>(depth > 0 ? depth : 0), '\t');
    line += label;
    if (!title) {
        line += ',';
        line += command;
    }
    return line;
}

MenuBuild menu_build(std::span<const std::string> lines) {
    MenuBuild out;
    // The stack of open menus: level 0 is the bar itself; each open level
    // above it is a submenu not yet added below it.
    std::vector<platform::MenuNode> open;
    open.emplace_back();
    // Pops until `levels` entries remain, adding each popped submenu to the one below it. With the
    // bar and two popups open, close_to(1) adds the inner popup to the outer one and the outer one
    // to the bar. A line deeper than the stack closes nothing and goes into the innermost open
    // menu.
    auto close_to = [&open](std::size_t levels) {
        while (open.size() > levels) {
            platform::MenuNode done = std::move(open.back());
            open.pop_back();
            open.back().entries.push_back(std::move(done));
        }
    };
    for (const std::string& text : lines) {
        const std::optional<MenuLine> line = menu_line_parse(text);
        if (!line) continue;
        // Submenus deeper than the line close; the bar never does.
        close_to(static_cast<std::size_t>(line->depth) + 1);
        if (line->title) {
            platform::MenuNode popup;
            popup.popup = true;
            popup.text = line->label;
            open.push_back(std::move(popup));
            continue;
        }
        // The 201st item stops the loop; items already added are kept because close_to(1) still
        // runs below.
        if (static_cast<int>(out.commands.size()) >= kMenuCommands) {
            out.code = core::err::kOutOfMemory;
            break;
        }
        platform::MenuNode item;
        item.text = line->label;
        // The id is taken from the count before the push, so id minus 1500 equals the command's
        // index.
        item.id = kFirstMenuId + static_cast<int>(out.commands.size());
        open.back().entries.push_back(std::move(item));
        out.commands.push_back(line->command);
    }
    // Submenus still open at the end are folded into the bar.
    close_to(1);
    out.bar = std::move(open.front().entries);
    return out;
}

}  // namespace vtl::shell
