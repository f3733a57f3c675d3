// Compact six-character dates of F fields while bit 4 of _COMPAT is set.
// The year's tens digit is stored as a letter ("A" stands for 0) for 2000
// to 2099 and as its digit for 1900 to 1999, and leading zeros of month and
// day as blanks; such a date reads back as the eight digits YYYYMMDD (a
// blank date as eight blanks). Packing takes the century from an
// eight-character value, or from _BYEAR and _BKYEAR for six characters.
// Both the data layer's field assignment and the field formatting use it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vtl::expr {

// _COMPAT bit of the compact dates.
inline constexpr std::int16_t kCompatCompactDates = 4;

inline constexpr std::size_t kCompactDateWidth = 6;
inline constexpr std::size_t kCompactDateDigits = 8;

using CompactDate = std::array<char, kCompactDateWidth>;
using ExpandedDate = std::array<char, kCompactDateDigits>;

// True for an F field of width 6 while the _COMPAT bit is set.
bool compact_date_applies(char type, int width);

// YYYYMMDD or YYMMDD (blanks around it aside) into the six stored
// characters; a blank value stores six blanks. False for another form or a
// year outside 1900 to 2099 (out is then unchanged).
bool compact_date_pack(std::string_view value, CompactDate& out);

// Six stored characters read back as YYYYMMDD.
ExpandedDate compact_date_unpack(std::string_view stored);

inline std::string_view date_view(const CompactDate& d) { return {d.data(), d.size()}; }
inline std::string_view date_view(const ExpandedDate& d) { return {d.data(), d.size()}; }

}  // namespace vtl::expr
