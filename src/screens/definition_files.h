// Definition files (screen files, their parameter files, the font file)
// are found the same way: the name's macros expanded, then the name alone
// or in each of the definitions folders (environment slot 0, 5).
#pragma once

#include <string>
#include <string_view>

namespace vtl::screens {

// The runtime path of the file, empty when it is nowhere.
std::string definition_find(std::string_view name);
// The name as it would be looked for (macros expanded), for messages.
std::string definition_expanded(std::string_view name);

}  // namespace vtl::screens
