// Finding and reading the language module file: the first file matching
// the module's name pattern in the definitions folder or the current folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vtl::shell {

// Reads the lines of the first file matching `pattern`; false when none.
bool language_files_read_module(std::string_view pattern, std::vector<std::string>& lines);

}  // namespace vtl::shell
