// Numbers written as text and read back: the leading integer of a text, the
// yes-words that count as 1, decimal, padded and any-base digits, and the
// digit reader of hexadecimal-style texts. Texts built here are arena
// results at the caller's level; an error value given as input passes
// straight through.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/strval.h"

namespace vtl::core {

// The words that read as "true" (compared in capitals).
inline constexpr std::string_view kYesWords = "YES,SI,Y,S,ON";

inline constexpr int kMinBase = 2;
inline constexpr int kMaxBase = 36;
inline constexpr ErrCode kBadBase = err::kSyntaxError;  // 147: a base outside 2 to 36

// Blanks, an optional sign and decimal digits at the start of the text;
// anything else ends the number and no digits read as 0. The 64-bit reading
// saturates instead of wrapping.
std::int64_t text_leading_int(StrVal text);

// 1 for a yes-word, otherwise the leading integer held to the 16-bit range
// (a text beyond it gives -32768 or 32767, never a wrapped value).
std::int16_t text_to_int(StrVal text);

// True when the text, in capitals, is one of kYesWords.
bool text_is_yes(StrVal text);

StrVal int_to_text(std::int32_t value);

// Digits 0-9 then A-Z, a leading "-" for negatives; bases 2 to 36, any
// other base gives the error value 147.
StrVal int_to_text_base(std::int64_t value, int base);

// The decimal text padded on the left with `fill` to `width` bytes. With the
// fill "0" a minus sign stays in front of the zeros ("-005").
StrVal int_to_text_padded(std::int32_t value, int width, char fill);

// The value of the digits "0123456789abcdef" (lower case only) read in
// `base`; a byte that is not one of them counts as the digit 0xFFFF. The
// arithmetic wraps at 32 bits.
std::uint32_t hex_to_int(StrVal text, int base);

}  // namespace vtl::core
