// Numbers of the expression language: signed 64-bit integers scaled by
// 10^_PRECIS (1234 means 12.34 at the default two decimals), their
// canonical text, their reading from text, rounding and rescaling. Values
// never carry their scale: changing _PRECIS changes the meaning of every
// number already held. A number travels as an 8-byte StrVal (little-endian)
// and is the current arena entry when pushed. Nothing here uses floating
// point, so money amounts are exact at the chosen number of decimals.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::expr {

using core::ErrCode;
using core::StrVal;

// _PRECIS is held to 0..4 wherever numbers read it.
inline constexpr int kNumDecimalsMax = 4;
// 10^18 is the largest power of ten in 64 bits.
inline constexpr int kNumPowerMax = 18;
// An 8-byte StrVal is a number.
inline constexpr std::uint16_t kNumBytes = 8;

// _PRECIS held to 0..4, and the unit 10^that.
int num_decimals();
std::int64_t num_unit();

// 10^k for k in 0..18 (other k are held to that range).
std::int64_t num_pow10(int k);

// The canonical text: "-" for negatives, no leading zero before the point,
// trailing decimal zeros dropped, no point when nothing follows it. With
// two decimals 1250 is "12.5", 5 is ".05", -5 is "-.05" and 0 the empty
// text; with none, 0 is "0". An arena result at the caller's level.
StrVal num_to_text(std::int64_t n, int decimals);
StrVal num_to_text_p(std::int64_t n);

// Reads a number written as text at _PRECIS (or at `decimals`): blanks
// trimmed; a capital "D" outside quotes appends as many zeros as the text
// after it says ("5D3" is 5000, "1.5D2" is 1.500); the integer part and
// _PRECIS decimal digits are taken as written, further decimal digits round
// the result once, half away from zero ("1.255" is 1.26, "0.0049" is 0).
// Only the leading signed digits count, so junk ends the number where it
// stands ("12abc" gives 12, that is 0.12; "1,5" gives 0.01; "abc" and ""
// give 0). A value beyond 64 bits is 155 and *n is left alone. An error
// value gives its code.
ErrCode num_from_text(StrVal text, std::int64_t* n);
ErrCode num_from_text_at(StrVal text, int decimals, std::int64_t* n);

// A 16-bit integer as a number: i x 10^_PRECIS.
std::int64_t num_from_int(std::int16_t i);

// Push a number (8 bytes) as the current arena entry.
ErrCode num_push(std::int64_t n);
ErrCode num_push_int(std::int16_t i);
ErrCode num_push_text(StrVal text);

// The 8-byte StrVal of a number, held in `buffer`.
StrVal num_bytes(std::int64_t n, char (&buffer)[kNumBytes]);

// The bytes of a value known to be a number (a store's element, an entry a
// number was pushed as): its 8 bytes, or 0 when it holds none. A text is
// never read this way: num_from_text reads texts.
std::int64_t num_load(StrVal bytes);
// num_load of the current arena entry.
std::int64_t num_current();

// The integer a 16-bit store keeps of a number: its integer part rounded
// half away from zero, wrapped to 16 bits (40000 becomes -25536).
std::int16_t num_to_int16(std::int64_t n);

// The integer value of the current entry: n / unit rounded half away from
// zero.
std::int64_t num_current_int();

// a / b rounded half away from zero (up when twice the remainder is at
// least the divisor); 0 when b is 0. The one quotient beyond 64 bits,
// INT64_MIN / -1, gives INT64_MAX.
std::int64_t num_div_rounded(std::int64_t a, std::int64_t b);

// Rescaling as the operator "!" does it: from `from` to `to` decimals,
// keeping the scale and rounding half away from zero to a multiple of
// 10^(from - to) when to < from, multiplying by 10^(to - from) when to >
// from. 155 when the result does not fit.
ErrCode num_rescale(std::int64_t n, int from, int to, std::int64_t* out);

// 128-bit helpers for the operators: x / y rounded half away from zero
// (0 when y is 0), and the check that a wide result fits in 64 bits.
using NumWide = __int128;
NumWide num_div_rounded_wide(NumWide x, NumWide y);
ErrCode num_narrow(NumWide x, std::int64_t* out);

}  // namespace vtl::expr
