// Languages by index and file names per language: the list "EN,ES,FR,DE,IT"
// numbers the languages 1 to 5, and a file "index.html" becomes
// "index_es.html" for Spanish.
#pragma once

#include <string>
#include <string_view>

namespace vtl::shell {

inline constexpr int kCurrentLanguage = 0xFFFF;

// 1 to 5 for the language code of (0, 4), 0 when it is not in the list.
int language_index();

// The name with the language's suffix before its extension; index 0 leaves
// it unchanged, kCurrentLanguage takes the language of (0, 4).
std::string language_file_name(std::string_view name, int index);

}  // namespace vtl::shell
