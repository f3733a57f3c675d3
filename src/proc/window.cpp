// PrcExec: running a procedure as a window command.
#include <algorithm>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "core/paths.h"
#include "platform/os_dir.h"
#include "platform/window_layer.h"
#include "proc/compiler.h"
#include "proc/executor.h"
#include "proc/expr_calls.h"
#include "shell/messages/catalogue.h"

namespace vtl::proc {

namespace {

namespace err = core::err;

constexpr char kFiles = ';';
constexpr int kFirstSettingsField = 3;

core::StrVal trimmed(core::StrVal list, char sep, int n) {
    return core::text_trim(core::list_field(list, sep, n), core::kTrimBoth);
}

// The names the pattern matches where procedure files are found: as
// written, then in each definitions folder; sorted, each name once. A
// pattern with a folder keeps it in the names.
std::vector<std::string> matching_procedures(std::string_view pattern) {
    const std::size_t slash = pattern.find_last_of("\\/:");
    const std::string folder(slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash + 1));
    std::vector<std::string> places = {std::string(pattern)};
    if (folder.empty()) {
        const core::StrVal folders = core::env_get(core::env::kSettings, core::env::kDocPath);
        const int count = folders.len == 0 ? 0 : core::list_count(folders, ',');
        for (int k = 1; k <= count; ++k) {
            const std::string place(trimmed(folders, ',', k).view());
            if (!place.empty()) places.push_back(core::path_join(place, pattern));
        }
    }
    std::vector<std::string> names;
    for (const std::string& place : places)
        for (const platform::OsEntry& e : platform::os_dir_find(place))
            if ((e.attributes & platform::attr::kDirectory) == 0) names.push_back(folder + e.name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// PrcExec with a file pattern: the matching procedures are listed under
// message 0088 and each pick is run with the rest of the parameters, until
// the list is cancelled (0) or a run fails (its code).
ErrCode procedure_pick(StrVal parameters) {
    const std::string all(parameters.view());
    const std::size_t comma = all.find(',');
    const std::string pattern(core::text_trim(core::strval_of(std::string_view(all).substr(0, comma)), core::kTrimBoth).view());
    const std::string rest = comma == std::string::npos ? std::string() : all.substr(comma);
    const std::vector<std::string> names = matching_procedures(pattern);
    const std::string title(shell::msg("0088").view());
    for (;;) {
        const int pick = platform::window_layer().select_list(platform::kNoWindow, title, names);
        if (pick <= 0 || pick > static_cast<int>(names.size())) return err::kOk;
        const std::string run = names[static_cast<std::size_t>(pick) - 1] + rest;
        const ErrCode r = procedure_window(core::strval_of(run));
        if (r >= err::kFirstError) return r;
    }
}

}  // namespace

ErrCode procedure_window(StrVal parameters) {
    if (ErrCode e = core::strval_error_of(parameters)) return e;
    const core::ScratchScope scope;
    // A file pattern asks the person which procedures to run.
    if (platform::os_has_wildcards(core::list_field(parameters, ',', 1).view())) return procedure_pick(parameters);

    const int fields = core::list_count(parameters, ',');
    for (int k = kFirstSettingsField; k <= fields; ++k) {
        const core::StrVal name = trimmed(parameters, ',', k);
        if (name.len == 0) continue;
        if (ErrCode e = calls::settings_file(name)) return e;
    }
    const core::StrVal files = core::list_field(parameters, ',', 1);
    const std::size_t loaded_before = procedures().size();
    ErrCode result = err::kOk;
    for (int k = core::list_count(files, kFiles); k >= 2; --k) {
        const ErrCode r = procedure_load(trimmed(files, kFiles, k));
        if (r >= err::kFirstError) {
            result = r;
            break;
        }
    }
    if (result == err::kOk)
        result = procedure_run(trimmed(parameters, ',', 2), trimmed(files, kFiles, 1), run_flag::kLocalScope);
    while (procedures().size() > loaded_before) procedure_unload(static_cast<ErrCode>(procedures().size() - 1));
    platform::window_layer().pump();
    return result;
}

}  // namespace vtl::proc
