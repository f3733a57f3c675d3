#include "expr/values/numbers.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/number_text.h"
#include "core/search.h"
#include "core/text_ops.h"
#include "expr/values/vars.h"

namespace vtl::expr {

namespace {

using Wide = NumWide;
using UWide = unsigned __int128;

constexpr std::int64_t kPow10[kNumPowerMax + 1] = {
    1LL,
    10LL,
    100LL,
    1000LL,
    10000LL,
    100000LL,
    1000000LL,
    10000000LL,
    100000000LL,
    1000000000LL,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
    100000000000000000LL,
    1000000000000000000LL,
};

// 10^38 is the largest power of ten in 128 signed bits.
constexpr int kWidePowerMax = 38;

Wide wide_pow10(int k) {
    Wide p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    return p;
}

// Room for "-" and 19 digits, a point and up to kTextDecimalsMax padding
// zeros.
constexpr int kTextDecimalsMax = 40;
constexpr int kTextBuffer = 64;

// A text seen through the reading rules of num_from_text: the trimmed text
// before a "D" followed by that many zeros.
struct Source {
    std::string_view head;
    std::size_t zeros = 0;
    std::size_t size() const { return head.size() + zeros; }
    char at(std::size_t i) const { return i < head.size() ? head[i] : '0'; }
};

// The digit buffer: the integer part, exactly `p` decimal digits (padded
// with "0"), then the further decimal digits, whose count is `extra`.
struct DigitBuffer {
    Source src;
    std::size_t int_len = 0;    // bytes of the integer part
    std::size_t frac_from = 0;  // where the decimal digits start in src
    std::size_t frac_len = 0;
    std::size_t p = 0;
    std::size_t extra = 0;

    std::size_t size() const { return int_len + p + extra; }
    char at(std::size_t k) const {
        if (k < int_len) return src.at(k);
        const std::size_t f = k - int_len;
        return f < frac_len ? src.at(frac_from + f) : '0';
    }
};

constexpr std::size_t kZerosMax = 400;  // more zeros than any 64-bit value can hold

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int num_decimals() {
    const int p = sysvar_get(kSysVarPrecis);
    return p < 0 ? 0 : p > kNumDecimalsMax ? kNumDecimalsMax : p;
}

std::int64_t num_unit() { return kPow10[num_decimals()]; }

std::int64_t num_pow10(int k) { return kPow10[k < 0 ? 0 : k > kNumPowerMax ? kNumPowerMax : k]; }

StrVal num_to_text(std::int64_t n, int decimals) {
    int d = decimals < 0 ? 0 : decimals > kTextDecimalsMax ? kTextDecimalsMax : decimals;
    char digits[kTextBuffer];
    int nd = 0;
    std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    do {
        digits[nd++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (n == 0) nd = 0;  // zero has no digit of its own; padding gives it one when d > 0
    while (nd < d) digits[nd++] = '0';
    // digits[] holds the number backwards: drop trailing decimal zeros.
    int first = 0;
    while (d > 0 && first < nd && digits[first] == '0') {
        ++first;
        --d;
    }
    char out[kTextBuffer];
    int len = 0;
    if (n < 0) out[len++] = '-';
    for (int i = nd - 1; i >= first; --i) {
        if (i == first + d - 1) out[len++] = '.';
        out[len++] = digits[i];
    }
    if (nd == 0 && d == 0 && n == 0) {
        // 0 with no decimals is "0"; with decimals all of them were dropped.
        if (decimals <= 0) out[len++] = '0';
    }
    return core::arena_text(std::string_view(out, static_cast<std::size_t>(len)));
}

StrVal num_to_text_p(std::int64_t n) { return num_to_text(n, num_decimals()); }

ErrCode num_from_text(StrVal text, std::int64_t* n) { return num_from_text_at(text, num_decimals(), n); }

ErrCode num_from_text_at(StrVal text, int decimals, std::int64_t* n) {
    if (ErrCode e = core::strval_error_of(text)) return e;
    const StrVal trimmed = core::text_trim(text, core::kTrimBoth);
    Source src{trimmed.view(), 0};
    const std::uint16_t d_at = core::find_char(trimmed, 0, 'D', false);
    if (d_at != core::kNotFound) {
        const std::int16_t k = core::text_to_int(core::text_sub(trimmed, d_at + 1, trimmed.len));
        src.head = src.head.substr(0, d_at);
        src.zeros = k > 0 ? (static_cast<std::size_t>(k) < kZerosMax ? static_cast<std::size_t>(k) : kZerosMax) : 0;
    }
    const std::size_t dot = src.head.find('.');
    DigitBuffer b;
    b.src = src;
    b.p = static_cast<std::size_t>(decimals < 0 ? 0 : decimals > kNumPowerMax ? kNumPowerMax : decimals);
    if (dot == std::string_view::npos) {
        b.int_len = src.size();
    } else {
        b.int_len = dot;
        b.frac_from = dot + 1;
        b.frac_len = src.size() - dot - 1;
    }
    b.extra = b.frac_len > b.p ? b.frac_len - b.p : 0;

    // The leading signed integer of the buffer.
    std::size_t k = 0;
    bool negative = false;
    if (b.size() > 0 && (b.at(0) == '-' || b.at(0) == '+')) {
        negative = b.at(0) == '-';
        k = 1;
    }
    while (k < b.size() && b.at(k) == '0') ++k;  // leading zeros add nothing
    const std::size_t sig_from = k;
    while (k < b.size() && is_digit(b.at(k))) ++k;
    const std::size_t sig = k - sig_from;

    // The value is the significant digits divided by 10^extra, rounded half
    // away from zero: the digits before the cut, plus one when the first
    // digit after it is 5 or more.
    const std::ptrdiff_t kept = static_cast<std::ptrdiff_t>(sig) - static_cast<std::ptrdiff_t>(b.extra);
    if (kept > kNumPowerMax + 1) return core::err::kExpCalcError;
    std::uint64_t q = 0;
    for (std::ptrdiff_t i = 0; i < kept; ++i) q = q * 10 + static_cast<std::uint64_t>(b.at(sig_from + i) - '0');
    if (b.extra > 0 && kept >= 0 && static_cast<std::size_t>(kept) < sig && b.at(sig_from + kept) >= '5') ++q;
    // q < 2 x 10^19 here; the range of int64 is checked in 128 bits.
    const Wide value = negative ? -static_cast<Wide>(q) : static_cast<Wide>(q);
    return num_narrow(value, n);
}

std::int64_t num_from_int(std::int16_t i) { return static_cast<std::int64_t>(i) * num_unit(); }

StrVal num_bytes(std::int64_t n, char (&buffer)[kNumBytes]) {
    std::memcpy(buffer, &n, kNumBytes);
    return StrVal{buffer, kNumBytes};
}

ErrCode num_push(std::int64_t n) {
    char* p = core::arena_alloc_ptr(kNumBytes, core::kNoFill);
    if (p == nullptr) return core::err::kOutOfMemory;
    std::memcpy(p, &n, kNumBytes);
    return core::err::kOk;
}

ErrCode num_push_int(std::int16_t i) { return num_push(num_from_int(i)); }

ErrCode num_push_text(StrVal text) {
    std::int64_t n = 0;
    if (ErrCode e = num_from_text(text, &n)) return e;
    return num_push(n);
}

std::int64_t num_load(StrVal bytes) {
    std::int64_t n = 0;
    if (bytes.ptr != nullptr && bytes.len == kNumBytes) std::memcpy(&n, bytes.ptr, kNumBytes);
    return n;
}

std::int64_t num_current() { return num_load(core::arena_current()); }

std::int16_t num_to_int16(std::int64_t n) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(num_div_rounded(n, num_unit())));
}

std::int64_t num_current_int() { return num_div_rounded(num_current(), num_unit()); }

NumWide num_div_rounded_wide(NumWide x, NumWide y) {
    if (y == 0) return 0;
    const UWide ax = x < 0 ? static_cast<UWide>(0) - static_cast<UWide>(x) : static_cast<UWide>(x);
    const UWide ay = y < 0 ? static_cast<UWide>(0) - static_cast<UWide>(y) : static_cast<UWide>(y);
    UWide q = ax / ay;
    const UWide r = ax % ay;
    // Half away from zero: up when twice the remainder reaches the divisor.
    if (r != 0 && r >= ay - r) ++q;
    const Wide sq = static_cast<Wide>(q);
    return (x < 0) != (y < 0) ? -sq : sq;
}

ErrCode num_narrow(NumWide x, std::int64_t* out) {
    if (x > std::numeric_limits<std::int64_t>::max() || x < std::numeric_limits<std::int64_t>::min())
        return core::err::kExpCalcError;
    *out = static_cast<std::int64_t>(x);
    return core::err::kOk;
}

std::int64_t num_div_rounded(std::int64_t a, std::int64_t b) {
    const Wide q = num_div_rounded_wide(a, b);
    std::int64_t out = std::numeric_limits<std::int64_t>::max();
    num_narrow(q, &out);
    return out;
}

ErrCode num_rescale(std::int64_t n, int from, int to, std::int64_t* out) {
    if (to == from || n == 0) {
        *out = n;
        return core::err::kOk;
    }
    const int shift = from - to;
    if (shift > 0) {
        // Keeps the scale: the nearest multiple of 10^shift.
        if (shift > kWidePowerMax) {
            *out = 0;  // |n| < 10^19 is below half of any such multiple
            return core::err::kOk;
        }
        const Wide m = wide_pow10(shift);
        return num_narrow(num_div_rounded_wide(n, m) * m, out);
    }
    if (-shift > kNumPowerMax + 1) return core::err::kExpCalcError;
    return num_narrow(static_cast<Wide>(n) * wide_pow10(-shift), out);
}

}  // namespace vtl::expr
