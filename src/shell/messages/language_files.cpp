#include "shell/messages/language_files.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service.h"
#include "core/file_service_names.h"
#include "core/paths.h"
#include "shell/messages/language_module.h"

namespace vtl::shell {

namespace {

// One line more than a module may have, to tell an overlong file.
constexpr std::size_t kLinesRead = kModuleMaxLines + 1;

}  // namespace

bool language_files_read_module(std::string_view pattern, std::vector<std::string>& lines) {
    core::ScratchScope scope;
    const std::string folder(core::env_get(core::env::kSettings, core::env::kDocPath).view());
    // The definitions slot may hold a list; the module is looked for in the
    // folder its text names, and in the current folder while it is empty.
    const std::string wanted = folder.empty() ? std::string(pattern) : core::path_join(folder, pattern);
    const core::StrVal names = core::file_dir_list(core::strval_of(wanted));
    if (core::strval_error_of(names) != 0 || names.len == 0) return false;
    const std::string_view all = names.view();
    const std::string first(all.substr(0, all.find('\0')));
    const std::string name = folder.empty() ? first : core::path_join(folder, first);

    const core::FileOpen f = core::file_open(core::strval_of(name), core::open_flag::kReadOnly | core::open_flag::kSilent);
    if (!f.ok()) return false;
    lines.clear();
    while (lines.size() < kLinesRead) {
        core::ScratchScope line_scope;
        const core::StrVal line = core::file_read_line(f.handle);
        if (core::strval_error_of(line) != 0) break;
        lines.emplace_back(line.view());
    }
    core::file_close(f.handle);
    return !lines.empty();
}

}  // namespace vtl::shell
