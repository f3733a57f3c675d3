/*
 * Finds characters and words in runtime text, skipping quoted stretches unless the search is
 * plain. find_char and find_any_from share one template scanner, although a plain find_char goes
 * straight to memchr. Word search finds candidates through find_char and confirms each one with
 * memcmp. find_last_char and count_word repeat those searches from just past each hit.
 */
#include "core/search.h"

#include <cstring>

namespace vtl::core {

namespace {

// The one scanner behind every search: the first position at or after
// `from` whose byte satisfies `wanted`, stepping over quoted stretches
// unless plain.
template <class Wanted>
std::uint16_t scan(StrVal text, std::size_t from, bool plain, Wanted wanted) {
    if (!text.is_text()) return kNotFound;
    const char* p = text.ptr;
    const std::size_t n = text.len;
    std::size_t i = from;
    while (i < n) {
        const char b = p[i];
        if (wanted(b)) return static_cast<std::uint16_t>(i);
        if (!plain && is_quote_char(b)) {
            // Looks only at the bytes after the opening quote. Without a closing quote the search
            // ends with kNotFound, even when the wanted byte appears later. Otherwise the scan
            // resumes just past the closing quote.
            const void* close = std::memchr(p + i + 1, b, n - i - 1);
            if (close == nullptr) return kNotFound;
            i = static_cast<const char*>(close) - p + 1;
            continue;
        }
        ++i;
    }
    return kNotFound;
}

}  // namespace

std::uint16_t find_char(StrVal text, std::uint16_t from, char c, bool plain) {
    if (plain) {
        if (!text.is_text() || from >= text.len) return kNotFound;
        const void* hit = std::memchr(text.ptr + from, c, text.len - from);
        return hit == nullptr ? kNotFound : static_cast<std::uint16_t>(static_cast<const char*>(hit) - text.ptr);
    }
    return scan(text, from, false, [c](char b) { return b == c; });
}

std::uint16_t find_any_from(StrVal text, std::uint16_t from, std::string_view set, bool plain) {
    return scan(text, from, plain, [set](char b) { return set.find(b) != std::string_view::npos; });
}

std::uint16_t find_any(StrVal text, std::string_view set, bool plain) { return find_any_from(text, 0, set, plain); }

std::uint16_t find_word_from(StrVal text, std::uint16_t from, StrVal word, bool plain) {
    if (!text.is_text() || !word.is_text() || word.len == 0) return kNotFound;
    std::uint16_t at = from;
    for (;;) {
        const std::uint16_t p = find_char(text, at, word.ptr[0], plain);
        // A candidate too close to the end to hold the whole word ends the search, since every
        // later candidate is closer still.
        if (p == kNotFound || text.len - p < word.len) return kNotFound;
        if (std::memcmp(text.ptr + p, word.ptr, word.len) == 0) return p;
        at = static_cast<std::uint16_t>(p + 1);
    }
}

std::uint16_t find_word(StrVal text, StrVal word, bool plain) { return find_word_from(text, 0, word, plain); }

std::uint16_t find_last_char(StrVal text, char c, bool plain) {
    std::uint16_t last = kNotFound;
    for (std::uint16_t p = find_char(text, 0, c, plain); p != kNotFound;
         p = p + 1u < text.len ? find_char(text, static_cast<std::uint16_t>(p + 1), c, plain) : kNotFound)
        last = p;
    return last;
}

int count_word(StrVal text, StrVal word, bool plain) {
    int count = 0;
    std::uint32_t at = 0;
    while (at < text.len) {
        const std::uint16_t p = find_word_from(text, static_cast<std::uint16_t>(at), word, plain);
        if (p == kNotFound) break;
        ++count;
        // The search resumes after the whole match, so "aa" is counted once in "aaa".
        at = std::uint32_t{p} + word.len;
    }
    return count;
}

}  // namespace vtl::core
