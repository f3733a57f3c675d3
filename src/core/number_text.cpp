/*
 * Converts between integers and their text. The readers walk the bytes once with saturating or
 * clamping arithmetic. text_to_int layers the yes-word check and a 16-bit clamp over
 * text_leading_int. The writers fill a stack buffer from its end and then copy the digits into the
 * arena.
 */
#include "core/number_text.h"

#include <cstring>
#include <limits>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/text_ops.h"

namespace vtl::core {

namespace {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Enough for a 64-bit value in base 2 with its sign.
constexpr std::size_t kDigitsBuffer = 66;

}  // namespace

std::int64_t text_leading_int(StrVal text) {
    if (!text.is_text()) return 0;
    std::size_t i = 0;
    const std::size_t n = text.len;
    while (i < n && is_blank(text.ptr[i])) ++i;
    bool negative = false;
    if (i < n && (text.ptr[i] == '+' || text.ptr[i] == '-')) negative = text.ptr[i++] == '-';
    // Accumulate as a negative number so that the lowest value fits too.
    constexpr std::int64_t kLow = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool saturated = false;
    for (; i < n && text.ptr[i] >= '0' && text.ptr[i] <= '9'; ++i) {
        const int d = text.ptr[i] - '0';
        // Once the value has saturated, the remaining digits are still consumed but change
        // nothing.
        if (saturated) continue;
        // This is the test value*10 - d < kLow, rearranged so that it cannot overflow. With value
        // -922337203685477580 and d = 8 the bound is equal, not below, and the result is exactly
        // kLow; d = 9 saturates.
        if (value < (kLow + d) / 10) {
            saturated = true;
            value = kLow;
            continue;
        }
        value = value * 10 - d;
    }
    if (negative) return value;
    // kLow has no positive counterpart, so an unsigned 9223372036854775808, or any saturated
    // positive reading, gives the 64-bit maximum.
    if (value == kLow) return std::numeric_limits<std::int64_t>::max();
    return -value;
}

bool text_is_yes(StrVal text) {
    if (!text.is_text() || text.len == 0) return false;
    std::string_view rest = kYesWords;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view word = rest.substr(0, comma);
        // Lengths must match first, so SI matches si but not sip. Each byte of the text goes
        // through char_upper before it is compared with the word.
        if (word.size() == text.len) {
            std::size_t i = 0;
            while (i < word.size() && char_upper(text.ptr[i]) == word[i]) ++i;
            if (i == word.size()) return true;
        }
        // The last word has no comma after it, so npos ends the search there.
        if (comma == std::string_view::npos) return false;
        rest.remove_prefix(comma + 1);
    }
}

std::int16_t text_to_int(StrVal text) {
    // The yes-word test comes first, so "on" reads as 1 although it has no digits.
    if (text_is_yes(text)) return 1;
    const std::int64_t v = text_leading_int(text);
    // Example: "40000" gives 32767 and "-99999" gives -32768.
    if (v < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    if (v > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(v);
}

StrVal int_to_text(std::int32_t value) { return int_to_text_base(value, 10); }

StrVal int_to_text_base(std::int64_t value, int base) {
    if (base < kMinBase || base > kMaxBase) return strval_error(kBadBase);
    constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    char buffer[kDigitsBuffer];
    std::size_t at = sizeof buffer;
    // The magnitude as unsigned, so that the lowest 64-bit value has one.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The do/while writes at least one digit, so 0 gives "0". The lowest 64-bit value in base 2
    // needs 64 digits plus the sign, which fits the 66-byte buffer.
    do {
        buffer[--at] = kDigits[magnitude % static_cast<unsigned>(base)];
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude != 0);
    if (value < 0) buffer[--at] = '-';
    return arena_text(std::string_view(buffer + at, sizeof buffer - at));
}

StrVal int_to_text_padded(std::int32_t value, int width, char fill) {
    if (width > static_cast<int>(kMaxText)) return strval_error(err::kStringTooLong);
    char digits[kDigitsBuffer];
    std::size_t at = sizeof digits;
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // body counts the digits and the sign. total is width only when width exceeds body, so a zero,
    // negative or too small width gives the bare number.
    const std::size_t body = sizeof digits - at + (value < 0 ? 1 : 0);
    const std::size_t total = width > 0 && static_cast<std::size_t>(width) > body ? static_cast<std::size_t>(width) : body;
    char* out = arena_alloc_ptr(static_cast<std::uint32_t>(total), kNoFill);
    if (out == nullptr) return strval_error(err::kOutOfMemory);
    std::memset(out, fill, total);
    std::memcpy(out + total - (sizeof digits - at), digits + at, sizeof digits - at);
    // Example: -5 with width 4 first lands as 0005. With fill 0 the sign overwrites the first
    // byte, giving -005; with a space fill it goes just before the digits, giving two spaces then
    // -5.
    if (value < 0) out[fill == '0' ? 0 : total - body] = '-';
    return StrVal{out, static_cast<std::uint16_t>(total)};
}

std::uint32_t hex_to_int(StrVal text, int base) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    constexpr std::uint32_t kNotADigit = 0xFFFF;
    std::uint32_t value = 0;
    // Example: "ff" in base 16 gives 15*16 + 15 = 255, and the empty text gives 0.
    for (char c : text.view()) {
        const std::size_t d = kHexDigits.find(c);
        value = value * static_cast<std::uint32_t>(base) + (d == std::string_view::npos ? kNotADigit : static_cast<std::uint32_t>(d));
    }
    return value;
}

}  // namespace vtl::core
