/*
 * Holds the operator table and the arithmetic behind each operator code. The scanner classifies
 * bytes through a 256-entry table built at compile time from the delimiter and second-byte lists,
 * and turns one or two bytes into a code with op_from_text. The evaluator then reads precedences
 * and calls op_numeric for numbers or op_text_compare for texts. Numbers are scaled integers whose
 * unit is 10^decimals, so products and quotients are rescaled and rounded half away from zero.
 * They fall back to the 128-bit helpers of numbers.h when 64 bits would overflow.
 */
#include "expr/language/operators.h"

#include <array>

#include "core/text_ops.h"
#include "expr/values/numbers.h"
#include "expr/language/wildcard.h"

namespace vtl::expr {

namespace {

// One row per operator code: its spelling and its precedence, a larger value binding tighter; "="
// has 0 like the empty row.
struct OpInfo {
    std::string_view text;
    std::int8_t precedence;
};

// Indexed by operator code; entry 0 is "no operator".
constexpr std::array<OpInfo, kOperatorCount + 1> kOps = {{
    {"", 0},
    {"*", 4},
    {"/", 4},
    {"!", 4},
    {"%", 4},
    {"\xF7", 4},
    {"+", 3},
    {"-", 3},
    {"=", 0},
    {">", 2},
    {"<", 2},
    {"==", 2},
    {">=", 2},
    {"<=", 2},
    {"<>", 2},
    {"&", 1},
    {"|", 5},
    {"@", 1},
    {"&&", 1},
    {"||", 1},
    {"@@", 1},
}};

// These are bit flags, so one byte can carry both: every byte of "=><&@|" is a delimiter and also
// a possible second byte.
enum ByteClass : std::uint8_t { kDelimiter = 1, kSecond = 2 };

constexpr std::array<std::uint8_t, 256> make_classes() {
    std::array<std::uint8_t, 256> t{};
    for (char c : kDelimiters) t[static_cast<unsigned char>(c)] |= kDelimiter;
    for (char c : kSecondBytes) t[static_cast<unsigned char>(c)] |= kSecond;
    return t;
}

constexpr std::array<std::uint8_t, 256> kClasses = make_classes();

using Wide = NumWide;

// Narrows a 128-bit result through num_narrow, which decides the code for a value that does not
// fit.
ErrCode from_wide(Wide x, std::int64_t* out) { return num_narrow(x, out); }

}  // namespace

int op_precedence(Op op) {
    const auto i = static_cast<std::size_t>(op);
    // A code past the table reads as precedence 0, like Op::None.
    return i < kOps.size() ? kOps[i].precedence : 0;
}

Op op_from_text(std::string_view spelling) {
    // The search starts at 1, so the empty spelling and any unlisted pair such as "!=" answer
    // Op::None.
    for (std::size_t i = 1; i < kOps.size(); ++i)
        if (kOps[i].text == spelling) return static_cast<Op>(i);
    return Op::None;
}

std::string_view op_text(Op op) {
    const auto i = static_cast<std::size_t>(op);
    return i < kOps.size() ? kOps[i].text : std::string_view();
}

bool is_delimiter(char c) { return (kClasses[static_cast<unsigned char>(c)] & kDelimiter) != 0; }
bool is_second_byte(char c) { return (kClasses[static_cast<unsigned char>(c)] & kSecond) != 0; }

namespace {

// a / b rounded half away from zero in 64 bits; b is not 0 and the
// quotient fits (b is never -1 with a = INT64_MIN here).
std::int64_t div_rounded_64(std::int64_t a, std::int64_t b) {
    // Truncates, then compares magnitudes taken in unsigned arithmetic so that |INT64_MIN| cannot
    // overflow. A remainder of at least half of |b| moves q one step away from zero, upward when r
    // (which has a's sign) and b agree. 7/2: q 3, r 1, 1 >= 2-1, so 4; -7/2 gives -4; 5/3: r 2 >=
    // 1, so 2.
    std::int64_t q = a / b;
    const std::int64_t r = a % b;
    const std::uint64_t ar = r < 0 ? 0 - static_cast<std::uint64_t>(r) : static_cast<std::uint64_t>(r);
    const std::uint64_t ab = b < 0 ? 0 - static_cast<std::uint64_t>(b) : static_cast<std::uint64_t>(b);
    if (ar != 0 && ar >= ab - ar) q += (r < 0) == (b < 0) ? 1 : -1;
    return q;
}

// rdiv(x, y) for a product x = a * b: in 64 bits when the product fits,
// else in 128.
ErrCode product_over(std::int64_t a, std::int64_t b, std::int64_t y, std::int64_t* out) {
    std::int64_t p = 0;
    // The 64-bit path is taken only when the product fits and the divisor is positive; anything
    // else goes through the wide division.
    if (!__builtin_mul_overflow(a, b, &p) && y > 0) {
        *out = div_rounded_64(p, y);
        return core::err::kOk;
    }
    return from_wide(num_div_rounded_wide(static_cast<Wide>(a) * b, y), out);
}

}  // namespace

ErrCode op_numeric(Op op, std::int64_t a, std::int64_t b, int decimals, std::int64_t* out) {
    // u is the number 1 at this scale; comparisons and logic answer u for true.
    const std::int64_t u = num_pow10(decimals);
    switch (op) {
        // The product carries the unit twice and is divided by u once: at decimals 2, 1.50 * 2.00
        // is 150 * 200 = 30000, then / 100 = 300, that is 3.00.
        case Op::Mul: return product_over(a, b, u, out);
        case Op::Div: {
            if (b == 0) {
                *out = 0;
                return core::err::kOk;
            }
            std::int64_t p = 0;
            // The dividend is scaled by u to keep the quotient at the same scale: 1.00 / 3.00 at
            // decimals 2 is 10000 / 300, rounded to 33. A divisor of -1 goes the wide way because
            // INT64_MIN / -1 does not fit in 64 bits.
            if (!__builtin_mul_overflow(a, u, &p) && b != -1) {
                *out = div_rounded_64(p, b);
                return core::err::kOk;
            }
            return from_wide(num_div_rounded_wide(static_cast<Wide>(a) * u, b), out);
        }
        case Op::Round:
            // k is the integer part of b, truncated and kept to 16 bits.
            return num_rescale(a, decimals, static_cast<std::int16_t>(b / u), out);
        case Op::Percent:
        case Op::LessPercent: {
            // b percent of a, rounded twice: to the hundredth, then to the unit.
            std::int64_t p = 0;
            Wide part = 0;
            // At decimals 2, a = 200.00 and b = 10.00 give 20000 * 1000 = 20000000, then / 100 =
            // 200000 and / 100 = 2000, that is 20.00; the division sign answers 20000 - 2000, that
            // is 180.00.
            if (!__builtin_mul_overflow(a, b, &p))
                part = div_rounded_64(div_rounded_64(p, 100), u);
            else
                part = num_div_rounded_wide(num_div_rounded_wide(static_cast<Wide>(a) * b, 100), u);
            return from_wide(op == Op::Percent ? part : static_cast<Wide>(a) - part, out);
        }
        case Op::Add:
        case Op::Sub: {
            std::int64_t sum = 0;
            // Sums need no rescaling, so only 64-bit overflow is checked; it gives 155 and leaves
            // out untouched.
            if (op == Op::Add ? __builtin_add_overflow(a, b, &sum) : __builtin_sub_overflow(a, b, &sum))
                return core::err::kExpCalcError;
            *out = sum;
            return core::err::kOk;
        }
        case Op::Greater: *out = a > b ? u : 0; return core::err::kOk;
        case Op::Less: *out = a < b ? u : 0; return core::err::kOk;
        case Op::Equal: *out = a == b ? u : 0; return core::err::kOk;
        case Op::GreaterEqual: *out = a >= b ? u : 0; return core::err::kOk;
        case Op::LessEqual: *out = a <= b ? u : 0; return core::err::kOk;
        case Op::NotEqual: *out = a != b ? u : 0; return core::err::kOk;
        // These test the raw scaled values, so any nonzero fraction such as 0.01 counts as true.
        case Op::And: *out = a != 0 && b != 0 ? u : 0; return core::err::kOk;
        case Op::Or: *out = a != 0 || b != 0 ? u : 0; return core::err::kOk;
        case Op::BitAnd:
        case Op::BitXor:
        case Op::BitXorLow:
        case Op::Xor: {
            // Integer parts, truncated toward zero.
            const std::int64_t i = a / u;
            const std::int64_t j = b / u;
            if (op == Op::Xor) {
                *out = (i != 0 || j != 0) && (i & j) == 0 ? u : 0;
                return core::err::kOk;
            }
            if (op == Op::BitAnd) return from_wide(static_cast<Wide>(i & j) * u, out);
            // The combination only when the two share no bit, else 0.
            return from_wide((i & j) == 0 ? static_cast<Wide>(i | j) * u : 0, out);
        }
        case Op::None:
        case Op::Assign: break;
    }
    return core::err::kSyntaxError;
}

ErrCode op_text_compare(Op op, StrVal a, StrVal b, bool wildcards, bool* truth) {
    // Ordering uses only the sign of text_compare; "==" consults the wildcard matcher only after
    // an exact comparison fails.
    const int c = core::text_compare(a, b);
    switch (op) {
        case Op::Greater: *truth = c > 0; return core::err::kOk;
        case Op::Less: *truth = c < 0; return core::err::kOk;
        case Op::Equal: *truth = c == 0 || (wildcards && wild_match(a, b)); return core::err::kOk;
        case Op::GreaterEqual: *truth = c >= 0; return core::err::kOk;
        case Op::LessEqual: *truth = c <= 0; return core::err::kOk;
        case Op::NotEqual: *truth = c != 0; return core::err::kOk;
        default: break;
    }
    return core::err::kSyntaxError;
}

}  // namespace vtl::expr
