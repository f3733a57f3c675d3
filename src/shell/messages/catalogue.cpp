#include "shell/messages/catalogue.h"

#include <string>

#include "core/arena.h"
#include "shell/messages/catalogue_builtin.h"
#include "shell/messages/language_module.h"

namespace vtl::shell {

namespace {

int key_number(std::string_view key) {
    int n = 0;
    for (std::size_t i = 0; i < 4 && i < key.size(); ++i) {
        const char c = key[i];
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return key.size() >= 4 ? n : 0;
}

// Whether the tab at `tab` separates two entries: it is followed by a
// four-digit key and a blank.
bool entry_starts(std::string_view seg, std::size_t tab) {
    if (seg[tab] != '\t' || tab + 6 > seg.size()) return false;
    for (std::size_t i = tab + 1; i < tab + 5; ++i)
        if (seg[i] < '0' || seg[i] > '9') return false;
    return seg[tab + 5] == ' ';
}

}  // namespace

std::string_view msg_builtin(std::string_view key) {
    if (key.size() < 4) return {};
    const std::string_view k = key.substr(0, 4);
    const int segment = k > "0999" ? 4 : k >= "0089" ? 3 : k >= "0040" ? 2 : 1;
    const std::string_view seg = catalogue_segment(segment);
    // A key matches only at the start of an entry: first in the segment or
    // right after the tab that separates it from the one before.
    std::size_t at = 0;
    while ((at = seg.find(k, at)) != std::string_view::npos) {
        if (at == 0 || entry_starts(seg, at - 1)) break;
        ++at;
    }
    if (at == std::string_view::npos || at + 5 > seg.size()) return {};
    // The text runs to the next entry: tabs of its own (the close question's
    // line break, the menu branches' depths) stay in it.
    const std::string_view text = seg.substr(at + 5);
    for (std::size_t tab = text.find('\t'); tab != std::string_view::npos; tab = text.find('\t', tab + 1))
        if (entry_starts(text, tab)) return text.substr(0, tab);
    return text;
}

core::StrVal msg(std::string_view key) {
    const int number = key_number(key);
    language_module_ensure_loaded();
    if (number != 0) {
        core::StrVal text;
        if (language_module_lookup(number, text)) return text;
    }
    if (key.size() > 4) return core::strval_of(key.size() > 5 ? key.substr(5) : std::string_view());
    return core::strval_of(msg_builtin(key));
}

core::StrVal msg_format(std::string_view key, std::initializer_list<core::FormatArg> args) {
    core::ScratchScope scope;
    const std::string format(msg(key).view());
    return scope.copy_out(core::text_format(static_cast<std::uint32_t>(core::kMaxText), format, args));
}

std::string_view msg_field(std::string_view text, int n) {
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        const auto comma = text.find(',', start);
        if (comma == std::string_view::npos) return {};
        start = comma + 1;
    }
    const auto end = text.find(',', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace vtl::shell
