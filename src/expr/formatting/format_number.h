// Numbers shown through numeric masks, and typed numbers read back. A
// numeric mask is "#" and "0" digit positions with "." for the decimal point
// and "," for thousands; what lies before its first and after its last digit
// position is copied as written. The value is number text with "." as its
// point (a canonical number or what fmt_unformat gives). Results are arena
// texts at the caller's level; an error value given as input passes through.
#pragma once

#include <cstddef>

#include "core/strval.h"

namespace vtl::expr {

// fmt_unformat copies at most this many characters of a typed number.
inline constexpr std::size_t kUnformatMax = 20;

// Shown in every position of a numeric mask too narrow for its value.
inline constexpr char kOverflowFill = '*';

struct NumberStyle {
    char decimal = '.';
    char thousands = ',';
    int precis = 2;   // decimals of the scaled numbers (_PRECIS)
};

// "." and "," when plain, else the locale's separators; the current _PRECIS.
NumberStyle number_style(bool plain);

enum class MaskFit { Fits, TooNarrow };

// The value through the numeric mask. Decimals beyond the mask's are rounded
// half away from zero. When the integer positions are too few, the thousands
// commas first become digit positions and then the decimal point moves right
// one place at a time; when that is still not enough (or there is no point),
// nothing is dropped silently: every position of the mask shows "*" and
// `fit`, when given, says TooNarrow.
core::StrVal fmt_number_mask_styled(core::StrVal mask, core::StrVal value, const NumberStyle& style,
                                    MaskFit* fit = nullptr);

// The same with number_style(plain).
core::StrVal fmt_number_mask(core::StrVal mask, core::StrVal value, bool plain);

// A typed number in the locale's form as number text with "." as its point:
// trimmed, at most kUnformatMax characters, stopping at the first character
// that is not one of the locale's number characters or ".", or at a "-"
// that is not first. Leading zeros go unless a decimal separator follows or
// the zero is last. So "0012.50" gives "12.50", and "1,234.50" with the
// default locale gives "1" (its thousands separator ends the number).
core::StrVal fmt_unformat(core::StrVal text);

}  // namespace vtl::expr
