// Character and word search over runtime text. Positions are 0-based and
// kNotFound marks an absent answer. Unless a search is plain it skips quoted
// stretches: from a quote character (' or ") to the next occurrence of the
// same character; a quote of the other kind inside them is ordinary text and
// an opening quote that is never closed hides the rest of the text. A quote
// character that is itself being searched for is found where it opens a
// stretch. An error value given as text is never searched: it gives
// kNotFound (or a count of 0).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/strval.h"

namespace vtl::core {

inline constexpr std::uint16_t kNotFound = 0xFFFF;

// True for the two quote characters ' and ".
constexpr bool is_quote_char(char c) { return c == '\'' || c == '"'; }

// Position of c at or after `from`.
std::uint16_t find_char(StrVal text, std::uint16_t from, char c, bool plain);

// Smallest position of any byte of `set` at or after `from`.
std::uint16_t find_any_from(StrVal text, std::uint16_t from, std::string_view set, bool plain);
std::uint16_t find_any(StrVal text, std::string_view set, bool plain);

// First occurrence of `word` at or after `from`: candidates are found by the
// word's first byte (quote-aware unless plain) and then compared byte for
// byte, so only the first byte of an occurrence must lie outside quotes. The
// empty word is never found.
std::uint16_t find_word_from(StrVal text, std::uint16_t from, StrVal word, bool plain);
std::uint16_t find_word(StrVal text, StrVal word, bool plain);

std::uint16_t find_last_char(StrVal text, char c, bool plain);

// Number of non-overlapping occurrences of `word`, left to right.
int count_word(StrVal text, StrVal word, bool plain);

}  // namespace vtl::core
