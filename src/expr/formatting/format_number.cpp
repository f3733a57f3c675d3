#include "expr/formatting/format_number.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/text_ops.h"
#include "expr/formatting/locale.h"
#include "expr/values/numbers.h"

namespace vtl::expr {

using core::StrVal;

namespace {

std::string_view trim_blanks(std::string_view t) {
    return core::text_trim(core::strval_of(t), core::kTrimBoth).view();
}

// The value as the walk sees it: the text, then a point and zeros added to
// fill the mask's decimals.
struct ValueText {
    std::string_view base;
    bool point = false;
    std::size_t zeros = 0;

    std::size_t size() const { return base.size() + (point ? 1 : 0) + zeros; }
    char at(std::size_t k) const {
        if (k < base.size()) return base[k];
        return (point && k == base.size()) ? '.' : '0';
    }
};

struct Shape {
    std::size_t decimals;   // w: characters after the point
    std::size_t integers;   // e: characters before it, the sign included
};

Shape shape_of(std::string_view v) {
    const std::size_t dot = v.find('.');
    const std::size_t w = dot == std::string_view::npos ? 0 : v.size() - dot - 1;
    return Shape{w, v.size() - w - (w > 0 ? 1 : 0)};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The numeric part of the mask (from its first to its last digit position)
// as it is reshaped to make room for the value.
struct NumericPart {
    char* chars;
    std::size_t len;
    std::size_t decimals;   // i: positions after the point
    std::size_t commas;     // s
    bool thousands = true;

    std::size_t point() const { return std::string_view(chars, len).find('.'); }
    std::size_t integer_positions() const {
        const std::size_t taken = decimals + (decimals > 0 ? 1 : 0) + (thousands ? commas : 0);
        return len > taken ? len - taken : 0;
    }
    // Every comma becomes a copy of the position after it.
    void drop_commas() {
        for (std::size_t k = len; k-- > 0;)
            if (chars[k] == ',' && k + 1 < len) chars[k] = chars[k + 1];
        thousands = false;
    }
    // One place right within the same length: the first position doubles,
    // the last is lost, and the mask has one decimal less.
    void shift_right() {
        std::memmove(chars + 1, chars, len - 1);
        if (decimals > 0) --decimals;
    }
};

// Writes the value into the numeric part from its last position to its
// first: the decimals the value lacks are zeros, each position takes the
// value's next character from the right (the sign alone goes where it
// stands; thousands commas keep their separator), and once the value is used
// up "#" and a "," or empty point after "#" become blanks while "0" and
// literals stay. A point with no integer digit before it gets a "0".
void write_value(NumericPart& part, std::string_view v, const NumberStyle& style) {
    ValueText text{v};
    const Shape shape = shape_of(v);
    if (!v.empty() && part.decimals > shape.decimals) {
        text.point = shape.decimals == 0;
        text.zeros = part.decimals - shape.decimals;
    }
    const bool was_empty = v.empty();
    const bool no_integer_digits = shape.integers == 0 || (shape.integers == 1 && v[0] == '-');

    std::size_t remaining = text.size();
    for (std::size_t k = part.len; k-- > 0;) {
        const char mc = part.chars[k];
        const char before = k > 0 ? part.chars[k - 1] : '\0';
        char c = mc == '.' ? style.decimal : mc == ',' ? style.thousands : mc;
        bool wrote_point = mc == '.';
        if (remaining > 0) {
            if (remaining == 1 && text.at(0) == '-') {
                c = '-';
                wrote_point = false;
                remaining = 0;
            } else if (!(mc == ',' && part.thousands)) {
                const char vc = text.at(--remaining);
                c = vc == '.' ? style.decimal : vc;
                wrote_point = vc == '.';
            }
        } else if (mc == '#' || (mc == '.' && was_empty && before == '#') || (mc == ',' && before == '#')) {
            c = ' ';
            wrote_point = false;
        }
        part.chars[k] = c;
        if (wrote_point && no_integer_digits && k > 0) part.chars[--k] = '0';
    }
}

}  // namespace

NumberStyle number_style(bool plain) {
    NumberStyle style;
    if (!plain) {
        const Locale& l = locale_current();
        style.decimal = l.decimal;
        style.thousands = l.thousands;
    }
    style.precis = format_precis();
    return style;
}

StrVal fmt_number_mask_styled(StrVal mask, StrVal value, const NumberStyle& style, MaskFit* fit) {
    if (fit != nullptr) *fit = MaskFit::Fits;
    if (!mask.is_text()) return mask;
    if (!value.is_text()) return value;
    core::ScratchScope scope;
    const std::string_view m = mask.view();
    char* out = core::arena_alloc_ptr(m.size(), core::kNoFill);
    if (out == nullptr) return core::strval_error(core::err::kOutOfMemory);
    std::memcpy(out, m.data(), m.size());
    const StrVal result{out, mask.len};

    auto too_narrow = [&] {
        std::memset(out, kOverflowFill, m.size());
        if (fit != nullptr) *fit = MaskFit::TooNarrow;
        return scope.copy_out(result);
    };

    const std::size_t first = m.find_first_of("#0");
    if (first == std::string_view::npos) return scope.copy_out(result);
    const std::size_t last = m.find_last_of("#0");

    NumericPart part{out + first, last - first + 1, 0, 0};
    const std::string_view numeric(part.chars, part.len);
    const std::size_t dot = numeric.find('.');
    part.decimals = dot == std::string_view::npos ? 0 : part.len - dot - 1;
    for (char c : numeric) part.commas += c == ',' ? 1 : 0;

    // The value trimmed, cut after its last digit.
    std::string_view original = trim_blanks(value.view());
    while (!original.empty() && !is_digit(original.back())) original.remove_suffix(1);
    const Shape original_shape = shape_of(original);

    // Make room for the value's integer characters, then round it to the
    // decimals left; a rounding that adds a digit asks for room again.
    std::string_view v = original;
    for (;;) {
        const Shape shape = shape_of(v);
        // A value with no integer digit but a sign shows "-0.5": the zero
        // needs its own position, or the sign would be the one lost.
        const bool sign_only = shape.integers == 1 && !v.empty() && v[0] == '-' && shape.decimals > 0;
        const std::size_t needed = shape.integers + (sign_only ? 1 : 0);
        if (part.integer_positions() < needed) {
            if (part.thousands && part.commas > 0) {
                part.drop_commas();
                continue;
            }
            part.thousands = false;
            if (part.point() != std::string_view::npos) {
                part.shift_right();
                continue;
            }
            return too_narrow();
        }
        if (part.decimals >= original_shape.decimals) break;
        // More decimals than the mask shows: the value read as a number (so
        // with at most _PRECIS decimals) and rounded half away from zero to
        // the mask's decimals. A value beyond the numbers' range cannot be
        // shown rightly at all.
        std::int64_t n = 0;
        const int decimals = static_cast<int>(part.decimals);
        if (num_from_text_at(core::strval_of(original), style.precis, &n) != core::err::kOk ||
            (decimals < style.precis && num_rescale(n, style.precis, decimals, &n) != core::err::kOk))
            return too_narrow();
        const StrVal canonical = num_to_text(n, style.precis);
        if (!canonical.is_text()) return canonical;
        const std::string_view again = canonical.view();
        const bool grew = shape_of(again).integers > shape.integers && again != v;
        v = again;
        if (!grew) break;
    }

    write_value(part, v, style);
    return scope.copy_out(result);
}

StrVal fmt_number_mask(StrVal mask, StrVal value, bool plain) {
    return fmt_number_mask_styled(mask, value, number_style(plain));
}

StrVal fmt_unformat(StrVal text) {
    if (!text.is_text()) return text;
    const Locale& l = locale_current();
    const std::string_view t = trim_blanks(text.view());
    // Group separators typed before the locale's own decimal separator
    // ("1.234,50" in Spanish, "1,234.50" in English) are skipped instead of
    // ending the number or passing as its point.
    const std::size_t point = t.find(l.decimal);
    char out[kUnformatMax];
    std::size_t n = 0;
    for (std::size_t k = 0; k < t.size() && n < kUnformatMax; ++k) {
        const char c = t[k];
        if (c == l.thousands && c != l.decimal && point != std::string_view::npos && k < point && n > 0) continue;
        if (c != '.' && l.number_chars.find(c) == std::string_view::npos) break;
        if (c == '-' && n > 0) break;
        const bool last = k + 1 == t.size();
        if (c == '0' && n == 0 && !last && t[k + 1] != l.decimal) continue;
        out[n++] = c == l.decimal ? '.' : c;
    }
    return core::arena_text(std::string_view(out, n));
}

}  // namespace vtl::expr
