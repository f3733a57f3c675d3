/*
 * Fills a printf-like format into a buffer in the scratch arena. The format is walked left to
 * right, and each directive read_directive accepts takes the next argument in order. put_arg
 * writes that argument as text or as an integer through Output, which caps the result at the
 * capacity. Once a byte is refused the walk stops, and the answer is the error value of
 * kStringTooLong, which becomes the pending error only if none is pending. Otherwise the filled
 * bytes leave the scope through copy_out.
 */
#include "core/text_format.h"

#include <cstring>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/number_text.h"
#include "core/pending_error.h"

namespace vtl::core {

namespace {

// Widths and precisions read from a format are held to this, which is
// already more than any result may hold.
constexpr std::uint32_t kMaxField = kMaxText + 1;

// The result being written: refuses, and remembers refusing, any byte past
// the capacity.
struct Output {
    char* buf;
    std::uint32_t cap;
    std::uint32_t len = 0;
    bool overflow = false;

    // len never exceeds cap, so cap - len cannot wrap. On overflow, the bytes that still fit are
    // written and the flag is set.
    void add(char c, std::uint32_t times = 1) {
        if (times > cap - len) {
            overflow = true;
            times = cap - len;
        }
        std::memset(buf + len, c, times);
        len += times;
    }
    void add(std::string_view s) {
        std::size_t n = s.size();
        if (n > cap - len) {
            overflow = true;
            n = cap - len;
        }
        if (n != 0) std::memcpy(buf + len, s.data(), n);
        len += static_cast<std::uint32_t>(n);
    }
};

struct Directive {
    bool left = false;
    bool zero = false;
    std::uint32_t width = 0;
    bool has_precision = false;
    std::uint32_t precision = 0;
    char conversion = 0;
};

// Reads the directive after a "%"; answers the number of bytes it spans
// (after the "%") or 0 when it is not one this substitution fills.
std::size_t read_directive(std::string_view f, Directive& dir) {
    std::size_t i = 0;
    auto digits = [&](std::uint32_t& value) {
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(f[i] - '0');
            // The clamp keeps value * 10 + 9 within 32 bits: 65536 * 10 + 9 = 655369.
            if (value > kMaxField) value = kMaxField;
            ++i;
        }
    };
    // Flags may come in any order and may repeat; "-0" sets both.
    for (; i < f.size() && (f[i] == '-' || f[i] == '0'); ++i) (f[i] == '-' ? dir.left : dir.zero) = true;
    digits(dir.width);
    if (i < f.size() && f[i] == '.') {
        ++i;
        dir.has_precision = true;
        digits(dir.precision);
    }
    // The length letters l, ll, h and hh are accepted and ignored, since every number is 64-bit.
    if (i < f.size() && (f[i] == 'l' || f[i] == 'h')) {
        const char letter = f[i++];
        if (i < f.size() && f[i] == letter) ++i;
    }
    if (i >= f.size()) return 0;
    const char c = f[i];
    // Any other conversion, such as "%f", is not a directive, so it is printed as written.
    if (std::string_view("sdiucxX%").find(c) == std::string_view::npos) return 0;
    dir.conversion = c;
    return i + 1;
}

void pad_to(Output& out, const Directive& dir, std::size_t body) {
    if (dir.width > body) out.add(' ', static_cast<std::uint32_t>(dir.width - body));
}

void put_text(Output& out, const Directive& dir, std::string_view text) {
    if (dir.has_precision && text.size() > dir.precision) text = text.substr(0, dir.precision);
    if (!dir.left) pad_to(out, dir, text.size());
    out.add(text);
    if (dir.left) pad_to(out, dir, text.size());
}

// An integer with its sign, digits in the base asked, a minimum number of
// digits (the precision) and zero or blank padding to the width.
void put_number(Output& out, const Directive& dir, std::int64_t value) {
    const bool is_signed = dir.conversion == 'd' || dir.conversion == 'i';
    const bool negative = is_signed && value < 0;
    // Subtracting in unsigned arithmetic gives the magnitude of the smallest int64 without
    // overflow. For u, x and X a negative value keeps all 64 bits, so -1 with "%x" prints
    // ffffffffffffffff.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const unsigned base = dir.conversion == 'x' || dir.conversion == 'X' ? 16 : 10;
    const char* digit_set = dir.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // 24 bytes hold the 20 decimal digits of the largest 64-bit value.
    char digits[24];
    std::size_t at = sizeof digits;
    while (magnitude != 0) {
        digits[--at] = digit_set[magnitude % base];
        magnitude /= base;
    }
    // printf's rule: zero with a precision of 0 prints no digits.
    if (at == sizeof digits && !(dir.has_precision && dir.precision == 0)) digits[--at] = '0';
    const std::size_t ndigits = sizeof digits - at;
    const std::size_t zeros = dir.has_precision && dir.precision > ndigits ? dir.precision - ndigits : 0;
    const std::size_t body = (negative ? 1 : 0) + zeros + ndigits;
    // Example: -42 with "%06d" has 2 digits and a body of 3, so it prints "-" then "000" then
    // "42", giving "-00042". With "%.4d" there are 2 extra zeros, giving "-0042", and the zero
    // flag is ignored because a precision is given.
    const bool zero_pad = dir.zero && !dir.left && !dir.has_precision;
    if (!dir.left && !zero_pad) pad_to(out, dir, body);
    if (negative) out.add('-');
    if (zero_pad && dir.width > body) out.add('0', static_cast<std::uint32_t>(dir.width - body));
    out.add('0', static_cast<std::uint32_t>(zeros));
    out.add(std::string_view(digits + at, ndigits));
    if (dir.left) pad_to(out, dir, body);
}

std::string_view text_of(const FormatArg& a) { return a.text.is_text() ? a.text.view() : std::string_view(); }

void put_arg(Output& out, const Directive& dir, const FormatArg* arg) {
    switch (dir.conversion) {
        case 's':
            // A number under %s prints in decimal. The precision and zero flag are dropped, while
            // width and '-' still apply.
            if (arg != nullptr && arg->kind == FormatArg::Kind::Number) {
                Directive decimal = dir;
                decimal.conversion = 'd';
                decimal.has_precision = false;
                decimal.zero = false;
                put_number(out, decimal, arg->number);
            } else {
                put_text(out, dir, arg != nullptr ? text_of(*arg) : std::string_view());
            }
            return;
        case 'c': {
            char c = 0;
            std::string_view one;
            if (arg != nullptr && arg->kind == FormatArg::Kind::Number) {
                // A number under %c prints as its low byte. A text prints as its first byte, and
                // an empty or error text prints nothing but padding.
                c = static_cast<char>(arg->number);
                one = std::string_view(&c, 1);
            } else if (arg != nullptr) {
                one = text_of(*arg).substr(0, 1);
            }
            Directive plain = dir;
            plain.has_precision = false;
            put_text(out, plain, one);
            return;
        }
        default: {
            // A missing argument prints only the width in blanks.
            if (arg == nullptr) {
                put_text(out, dir, std::string_view());
                return;
            }
            const std::int64_t value =
                arg->kind == FormatArg::Kind::Number ? arg->number : std::int64_t{text_to_int(arg->text)};
            put_number(out, dir, value);
            return;
        }
    }
}

}  // namespace

StrVal text_format(std::uint32_t capacity, std::string_view format, std::span<const FormatArg> args) {
    // The cap keeps the result length within the 16-bit length of a StrVal.
    if (capacity > kMaxText) capacity = kMaxText;
    ScratchScope scope;
    char* buf = arena_alloc_ptr(capacity, kNoFill);
    if (buf == nullptr) return strval_error(err::kOutOfMemory);
    Output out{buf, capacity};
    std::size_t next_arg = 0;
    std::size_t i = 0;
    while (i < format.size() && !out.overflow) {
        const std::size_t pct = format.find('%', i);
        out.add(format.substr(i, pct == std::string_view::npos ? std::string_view::npos : pct - i));
        if (pct == std::string_view::npos) break;
        Directive dir;
        const std::size_t used = read_directive(format.substr(pct + 1), dir);
        if (used == 0) {
            // Not a directive: the "%" stands for itself and what follows
            // is ordinary text.
            out.add('%');
            // The scan resumes right after the "%", so "%5q" is printed as "%5q".
            i = pct + 1;
            continue;
        }
        i = pct + 1 + used;
        // "%%" takes no argument, and any width or flags written in it are ignored.
        if (dir.conversion == '%') {
            out.add('%');
            continue;
        }
        const FormatArg* arg = next_arg < args.size() ? &args[next_arg] : nullptr;
        ++next_arg;
        put_arg(out, dir, arg);
    }
    if (out.overflow) return err_raise_value(vtl::core::kRaiseIfFirst, Origin::FormatStrings, err::kStringTooLong, strval_empty());
    return scope.copy_out(StrVal{buf, static_cast<std::uint16_t>(out.len)});
}

StrVal text_format(std::uint32_t capacity, std::string_view format, std::initializer_list<FormatArg> args) {
    return text_format(capacity, format, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace vtl::core
