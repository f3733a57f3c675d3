// The menu builder over arbitrary bytes split into lines: any depth of
// tabs, depth jumps both ways, quotes that never close, commas, blank and
// over-long lines, more command items than the ids allow. Every command
// item gets an id in 1500..1699 in order and is found in the bar once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/menu_build.h"

namespace {

int count_items(const std::vector<vtl::platform::MenuNode>& entries, int* next_id) {
    int n = 0;
    for (const vtl::platform::MenuNode& e : entries) {
        if (e.popup) {
            if (e.id != 0) std::abort();
            n += count_items(e.entries, next_id);
        } else {
            if (e.id != *next_id || !e.entries.empty()) std::abort();
            ++*next_id;
            ++n;
        }
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vtl;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    const shell::MenuBuild built = shell::menu_build(lines);
    if (built.commands.size() > static_cast<std::size_t>(shell::kMenuCommands)) std::abort();
    if (built.code != 0 && built.commands.size() != static_cast<std::size_t>(shell::kMenuCommands)) std::abort();
    int next_id = shell::kFirstMenuId;
    if (count_items(built.bar, &next_id) != static_cast<int>(built.commands.size())) std::abort();
    return 0;
}
