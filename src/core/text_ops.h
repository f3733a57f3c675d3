// Operations on single texts: slices, trimming, unquoting and literal
// normalisation (views into the input, never copies), the runtime's own
// case table, comparison, and the builders (concatenation, joining,
// repetition, overwriting, replacement, character filters, brackets and
// quotes) whose one result is copied into the scratch arena at the caller's
// level. A view stays valid as long as its input; an arena result until the
// caller releases to a mark at or below it. An error value given as input is
// handed back unchanged without any work.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/strval.h"

namespace vtl::core {

// Characters removed by trimming unless another set is given.
inline constexpr std::string_view kBlanks = " \t";
inline constexpr int kTrimLeading = 1;
inline constexpr int kTrimTrailing = 2;
inline constexpr int kTrimBoth = 3;

// Opening characters at even positions, each followed by its partner; a
// character not in the table is its own partner.
inline constexpr std::string_view kBracketPairs = "[](){}<>";

// A replacement that cannot be built (result over 65535 bytes, arena full).
inline constexpr ErrCode kReplaceFailed = 160;

// The runtime's case table: ASCII letters and the code page 1252 letters
// (a grave to thorn except the division sign, s/z/oe with caron or ligature,
// y with diaeresis), so Spanish names change case too. Never the C locale.
char char_upper(char c);
char char_lower(char c);

// The bytes from `start`, at most n of them. A negative start counts from
// the end (start = max(length + start, 0)) and then takes the rest of the
// text. Always clamped to the text.
StrVal text_sub(StrVal text, int start, int n);

StrVal text_trim(StrVal text, int flags);
StrVal text_trim_set(StrVal text, int flags, std::string_view set);

// The text between a quote character at the first byte and the same
// character at the last byte; otherwise the text itself.
StrVal text_unquote(StrVal text);

// Trimmed and unquoted; a text from which no quotes were removed comes back
// in capitals (an arena copy when any byte changes).
StrVal text_literal(StrVal text);

StrVal text_upper(StrVal text);
StrVal text_lower(StrVal text);

// Unsigned byte order over the common prefix, then the longer text is
// greater: -1, 0 or 1.
int text_compare(StrVal a, StrVal b);

StrVal text_concat(StrVal a, StrVal b);

// a, separator, b; the separator is left out when either side is empty.
StrVal text_join(StrVal a, std::string_view sep, StrVal b);

// key=value; the error value 163 when either part is empty.
StrVal text_key_value(StrVal key, StrVal value);

// n copies one after another (none for n <= 0); a result over 65535 bytes
// gives the error value 146.
StrVal text_repeat(StrVal text, std::int32_t n);

// A copy of text with piece written over it from `position` (negative counts
// from the end), cut at the text's end.
StrVal text_put(StrVal text, int position, StrVal piece);

// Every occurrence of pattern, left to right without overlap, replaced.
// Occurrences are found quote-aware unless plain is set or the pattern is a
// single quote character. A result over 65535 bytes or a full arena raises
// the pending error 160 (origin StrConcat) and gives that error value. An
// empty pattern replaces nothing.
StrVal text_replace(StrVal text, StrVal pattern, StrVal replacement, bool plain);

// Each byte found in `from` becomes the byte at the same position in `to`;
// a byte whose position has no partner in `to` is left as it is.
StrVal text_replace_chars(StrVal text, std::string_view from, std::string_view to);

// Only the bytes that belong to `set`, in order.
StrVal text_keep_chars(StrVal text, std::string_view set);

// The partner of a bracket character (itself outside kBracketPairs).
char bracket_partner(char open);

// The text between the first `open` and its matching partner (counting
// nested pairs), or the empty text when there is none. A view into text.
StrVal text_bracketed(StrVal text, char open, bool plain);

// open, text, open's partner.
StrVal text_wrap(StrVal text, char open);

// The text between quotes: `quote` unless the text holds it, then the other
// quote character; a text holding both is refused with the error value 163.
StrVal text_quote(StrVal text, char quote);

}  // namespace vtl::core
