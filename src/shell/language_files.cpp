#include "shell/language_files.h"

namespace vtl::shell {

// Module files are read once the file service is in place.
bool language_files_read_module(std::string_view, std::vector<std::string>&) { return false; }

}  // namespace vtl::shell
