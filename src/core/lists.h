// Delimited lists: texts whose fields are separated by a one-byte separator
// and numbered from 1. A separator between quotes does not split (the byte 0
// is always searched plainly); field 0 and fields past the last are empty
// texts, never errors. Fields come back as views into the list, valid as
// long as the list; lists built anew are arena results at the caller's
// level. An error value given as the list passes straight through (or
// counts as a list with no fields where the answer is a number).
#pragma once

#include <cstdint>
#include <span>

#include "core/strval.h"

namespace vtl::core {

inline constexpr char kListSeparator = ',';
// Separator of the lists built by the runtime from names (never quoted).
inline constexpr char kNulSeparator = '\0';
// The joiner of a range's low and high values in list_range_index.
inline constexpr char kRangeJoiner = '-';

// Case retried by list_index_case after the word as given.
inline constexpr int kRetryCapitals = 1;

StrVal list_field(StrVal text, char sep, int n);

// 0 for the empty text, else the separators outside quotes plus one; a
// trailing separator makes a trailing empty field.
int list_count(StrVal text, char sep);

// The 1-based number of the first field equal to word (same length, same
// bytes), 0 when none.
int list_index(StrVal list, StrVal word, char sep);

// list_index over a list separated by the byte 0: the word as given, then
// in capitals (case_mode kRetryCapitals) or in lower case (any other mode).
int list_index_case(StrVal list, StrVal word, int case_mode);

// A new list: n >= 1 replaces field n, adding separators until it exists;
// n = 0 appends a new last field; n < 0 deletes field -n with one adjoining
// separator (the one after it, or before it for the last field). Deleting a
// field that does not exist gives the list unchanged.
StrVal list_set_field(StrVal list, StrVal text, char sep, int n);

// The fields as an array of views, placed in the arena at the caller's
// level; answers the number of fields. On failure `out` is empty and the
// answer is the negated error code (the list's own code, or 145/146 when
// the array does not fit).
int list_to_array(StrVal list, char sep, std::span<StrVal>& out);

// Element n (1-based) of such an array, or the empty text.
StrVal list_array_get(std::span<const StrVal> array, int n);

// The shortest and longest field length after unquoting (0 for no fields).
int list_min_len(StrVal list, char sep);
int list_max_len(StrVal list, char sep);

// Field n normalised as a literal and read with text_to_int.
std::int16_t list_field_int(StrVal list, char sep, int n);

// The 1-based number of the first comma field holding a range "low-high"
// with low <= value <= high: low is the text before the first "-", high the
// text after the last one, each read as a leading 64-bit integer; a field
// without "-" is a range of one value. 0 when none.
int list_range_index(StrVal list, std::int64_t value);

}  // namespace vtl::core
