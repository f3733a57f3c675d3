/*
 * Loads a menu by name. It looks for NAME.PMT and, only when that is absent, NAME.PPN, queues
 * their lines, then drains both queues, line file first. It builds the bar, replaces section 5's
 * command slots with the built commands, and works out each item's path. menu_plain_text strips
 * mnemonics for those paths, and menu_command reads one slot back by item index.
 */
#include "shell/menu_load.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_whole.h"
#include "screens/definition_files.h"
#include "shell/menu_build.h"

namespace vtl::shell {

namespace {

// Stops if a pop does not shrink the queue, so a queue that cannot pop does not loop forever.
std::vector<std::string> drain(int queue) {
    std::vector<std::string> lines;
    while (core::env_count(queue) > 0) {
        lines.emplace_back(core::env_top(queue).view());
        const int before = core::env_count(queue);
        core::env_pop(queue);
        if (core::env_count(queue) == before) break;
    }
    return lines;
}

void add_paths(const std::vector<platform::MenuNode>& entries, const std::string& above,
               std::vector<std::string>& paths) {
    for (const platform::MenuNode& e : entries) {
        // A title "&File" holding the item "&Open" gives the path "File > Open".
        const std::string here = above.empty() ? menu_plain_text(e.text) : above + " > " + menu_plain_text(e.text);
        if (e.popup) {
            add_paths(e.entries, here, paths);
        } else {
            // Indexed by id - 1500, and resize fills any gaps with empty strings.
            const std::size_t n = static_cast<std::size_t>(e.id - kFirstMenuId);
            if (paths.size() <= n) paths.resize(n + 1);
            paths[n] = here;
        }
    }
}

}  // namespace

std::string menu_plain_text(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An "&" followed by a character is skipped and that character is kept, so "&&" gives "&"
        // and "&x" gives "x". A trailing lone "&" is dropped.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        out += text[i];
    }
    return out;
}

std::string menu_command(int item) {
    if (item < 0 || item >= kMenuCommands) return {};
    return std::string(core::env_get(kMenuCommandSection, item).view());
}

LoadedMenu menu_load(std::string_view menu) {
    LoadedMenu out;
    const std::string name(menu.substr(0, menu.find(',')));
    const std::string line_file = screens::definition_find(name + ".PMT");
    const std::string definition_file = line_file.empty() ? screens::definition_find(name + ".PPN") : std::string();
    if (!line_file.empty()) {
        const core::FileLines read = core::file_load_lines(core::strval_of(line_file), 0, 0, kMenuLineQueue);
        // An empty line file (kNoLines) is not an error: the menu still counts as found and builds
        // an empty bar.
        if (read.code != 0 && read.code != core::kNoLines) out.code = read.code;
    } else if (!definition_file.empty()) {
        core::ErrCode code = 0;
        if (menu_from_definitions(definition_file, &code) == 0xFFFF) out.code = code;
    }
    std::vector<std::string> lines = drain(kMenuLineQueue);
    for (std::string& line : drain(kDefinitionLineQueue)) lines.push_back(std::move(line));
    // Lines left queued by an earlier load count as found even when neither file exists.
    out.found = !line_file.empty() || !definition_file.empty() || !lines.empty();
    if (!out.found) return out;

    MenuBuild built = menu_build(lines);
    // All 200 slots are cleared first, so commands from an earlier menu do not stay behind for ids
    // the new menu lacks.
    for (int slot = 0; slot < kMenuCommands; ++slot) core::env_delete(kMenuCommandSection, slot);
    for (std::size_t n = 0; n < built.commands.size(); ++n) {
        if (const core::ErrCode e = core::env_set(kMenuCommandSection, static_cast<int>(n),
                                                  core::strval_of(built.commands[n]))) {
            // The first failure is kept, and later commands are left unstored.
            if (out.code == 0) out.code = e;
            break;
        }
    }
    // The build's code is named after the menu only when nothing failed before it.
    if (built.code != 0 && out.code == 0) {
        out.code = core::env_set_error_text(built.code, core::strval_of(name), true);
    }
    out.bar = std::move(built.bar);
    // Paths come from the final bar, so they match the ids stored above.
    add_paths(out.bar, "", out.paths);
    return out;
}

}  // namespace vtl::shell
