/*
 * Finds definition files by expanding the name's macros and handing the result to find_in_folders
 * together with the folder list from environment slot kDocPath. The expansion alone is what
 * messages show.
 */
#include "screens/definition_files.h"

#include "core/env_table.h"
#include "core/paths.h"

namespace vtl::screens {

std::string definition_expanded(std::string_view name) { return core::path_expand(name); }

std::string definition_find(std::string_view name) {
    const std::string folders(core::env_get(core::env::kSettings, core::env::kDocPath).view());
    return core::find_in_folders(folders, definition_expanded(name));
}

}  // namespace vtl::screens
