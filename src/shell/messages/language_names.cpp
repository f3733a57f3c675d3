#include "shell/messages/language_names.h"

#include <array>

#include "core/env_table.h"

namespace vtl::shell {

namespace {

constexpr std::array<std::string_view, 5> kCodes = {"EN", "ES", "FR", "DE", "IT"};
constexpr std::array<std::string_view, 5> kSuffixes = {"_en", "_es", "_fr", "_de", "_it"};

// Splits "a.b.c" into its rest and extension at every dot from the right,
// so that the suffix goes before the first extension: "a_es.b.c".
std::string with_suffix(std::string_view name, std::string_view suffix) {
    const auto dot = name.rfind('.');
    const auto sep = name.find_last_of("\\/");
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
        return std::string(name) + std::string(suffix);
    return with_suffix(name.substr(0, dot), suffix) + "." + std::string(name.substr(dot + 1));
}

}  // namespace

int language_index() {
    const std::string_view code = core::env_get(core::env::kSettings, core::env::kLangCode).view();
    for (std::size_t i = 0; i < kCodes.size(); ++i)
        if (kCodes[i] == code) return static_cast<int>(i) + 1;
    return 0;
}

std::string language_file_name(std::string_view name, int index) {
    if (index == kCurrentLanguage) index = language_index();
    if (index < 1 || index > static_cast<int>(kSuffixes.size())) return std::string(name);
    return with_suffix(name, kSuffixes[static_cast<std::size_t>(index - 1)]);
}

}  // namespace vtl::shell
