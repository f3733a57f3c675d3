/*
 * Finds a window definition file and assembles one numbered definition from it. The path search
 * tries the definitions folders first, then the data folder. To load, the file service queues
 * every line bearing the number into an environment queue. The loop reads each queued entry at the
 * queue's starting length, trims trailing blanks and tabs, joins the non-empty ones with ':', and
 * deletes the entry, so the queue ends at its former length. Failures set the error text to the
 * expanded file name, adding ":number" when the definition is empty.
 */
#include "screens/window_definitions.h"

#include "core/env_table.h"
#include "core/file_service_whole.h"
#include "core/paths.h"
#include "screens/definition_files.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;

// The line layout passed to the file service: a number in columns 1-2 and the entry from column 4.
constexpr int kNumberedLines = 1;   // number in columns 1-2, entry from column 4
constexpr int kQueue = core::env::kFileLines;

// A dot counts only when it comes after the last slash or backslash. So in "A.B\LIMITES" the name
// still gets the default extension.
bool has_extension(std::string_view name) {
    const std::size_t slash = name.find_last_of("\\/");
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

std::string with_extension(std::string_view name) {
    std::string out(name);
    if (!has_extension(out)) out += "." + std::string(kDefinitionExtension);
    return out;
}

}  // namespace

std::string window_definition_path(std::string_view name) {
    const std::string file = with_extension(name);
    std::string found = definition_find(file);
    if (found.empty()) {
        const std::string data = core::folder_path(static_cast<int>(core::FolderKind::Data));
        if (!data.empty()) found = core::find_in_folders(data, definition_expanded(file));
    }
    return found;
}

core::ErrCode window_definition_load(std::string_view name, int number, std::string* out) {
    out->clear();
    const std::string file = with_extension(name);
    const std::string path = window_definition_path(name);
    if (path.empty())
        return core::env_set_error_text(cerr::kFileNotFound, core::strval_of(definition_expanded(file)), false);
    // The queue's length before the load. Each line lands after it, and because the entry read at
    // base is deleted, the next one moves into that index.
    const int base = core::env_count(kQueue);
    const core::FileLines lines = core::file_load_lines(core::strval_of(path), kNumberedLines, number, kQueue);
    for (int k = 0; k < lines.count; ++k) {
        std::string_view entry = core::env_get(kQueue, base).view();
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
        // Entries are joined only while the load succeeded. On a failed load the queue is still
        // drained.
        if (lines.code == cerr::kOk && !entry.empty()) {
            if (!out->empty()) *out += ':';
            *out += entry;
        }
        core::env_delete(kQueue, base);
    }
    // Having no lines, or only blank entries, counts as a missing definition and names
    // file:number. Any other failing code is reported as is, with the file name only.
    if (lines.code == core::kNoLines || (lines.code == cerr::kOk && out->empty())) {
        out->clear();
        return core::env_set_error_text(
            cerr::kFileNotFound, core::strval_of(definition_expanded(file) + ":" + std::to_string(number)), false);
    }
    if (lines.code != cerr::kOk) {
        out->clear();
        return core::env_set_error_text(lines.code, core::strval_of(definition_expanded(file)), false);
    }
    return cerr::kOk;
}

}  // namespace vtl::screens
