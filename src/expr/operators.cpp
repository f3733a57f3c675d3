/*
 * Holds the operator table and the arithmetic behind it. kOps gives each operator code its
 * spelling and precedence, and op_from_text finds a code by its spelling. kClasses, built at
 * compile time from kDelimiters and kSecondBytes, answers the scanner's byte tests with one
 * lookup. op_numeric works on fixed-point integers scaled by num_pow10(decimals), forms products
 * in NumWide and narrows them back through num_narrow. op_text_compare handles comparisons on
 * texts.
 */
#include "expr/operators.h"

#include <array>

#include "core/text_ops.h"
#include "expr/numbers.h"
#include "expr/wildcard.h"

namespace vtl::expr {

namespace {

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

enum ByteClass : std::uint8_t { kDelimiter = 1, kSecond = 2 };

constexpr std::array<std::uint8_t, 256> make_classes() {
    std::array<std::uint8_t, 256> t{};
    for (char c : kDelimiters) t[static_cast<unsigned char>(c)] |= kDelimiter;
    for (char c : kSecondBytes) t[static_cast<unsigned char>(c)] |= kSecond;
    return t;
}

constexpr std::array<std::uint8_t, 256> kClasses = make_classes();

using Wide = NumWide;

ErrCode from_wide(Wide x, std::int64_t* out) { return num_narrow(x, out); }

}  // namespace

int op_precedence(Op op) {
    const auto i = static_cast<std::size_t>(op);
    return i < kOps.size() ? kOps[i].precedence : 0;
}

Op op_from_text(std::string_view spelling) {
    // The search starts at 1, so the empty spelling of entry 0 is never matched and an unknown
    // spelling gives None.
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

ErrCode op_numeric(Op op, std::int64_t a, std::int64_t b, int decimals, std::int64_t* out) {
    // Both operands carry the same decimals; u is the value 1 at that scale, which the comparisons
    // return as true.
    const std::int64_t u = num_pow10(decimals);
    const Wide wa = a;
    const Wide wb = b;
    // Integer parts for the bitwise operators, truncated toward zero.
    const std::int64_t i = a / u;
    const std::int64_t j = b / u;
    switch (op) {
        // At 2 decimals, 150 * 200 = 30000 divided by u = 100 gives 300 (1.50 * 2.00 = 3.00). Div
        // gives 150 * 100 / 200 = 75 (0.75). Products are formed in Wide before the division.
        case Op::Mul: return from_wide(num_div_rounded_wide(wa * wb, u), out);
        case Op::Div: return from_wide(num_div_rounded_wide(wa * u, wb), out);
        case Op::Round: {
            // k is the integer part of b, truncated and kept to 16 bits.
            const auto k = static_cast<std::int16_t>(j);
            return num_rescale(a, decimals, k, out);
        }
        // For 20000 and 1500 at 2 decimals: 30000000 / 100 / 100 = 3000, so 15% of 200.00 is
        // 30.00. LessPercent then gives 20000 - 3000 = 17000.
        case Op::Percent: return from_wide(num_div_rounded_wide(num_div_rounded_wide(wa * wb, 100), u), out);
        case Op::LessPercent:
            return from_wide(wa - num_div_rounded_wide(num_div_rounded_wide(wa * wb, 100), u), out);
        case Op::Add: return from_wide(wa + wb, out);
        case Op::Sub: return from_wide(wa - wb, out);
        // Comparisons use the scaled values directly, since both share the same scale.
        case Op::Greater: *out = a > b ? u : 0; return core::err::kOk;
        case Op::Less: *out = a < b ? u : 0; return core::err::kOk;
        case Op::Equal: *out = a == b ? u : 0; return core::err::kOk;
        case Op::GreaterEqual: *out = a >= b ? u : 0; return core::err::kOk;
        case Op::LessEqual: *out = a <= b ? u : 0; return core::err::kOk;
        case Op::NotEqual: *out = a != b ? u : 0; return core::err::kOk;
        // With integer parts i = 5 and j = 3, this gives 1 * u.
        case Op::BitAnd: return from_wide(static_cast<Wide>(i & j) * u, out);
        case Op::BitXor:
        case Op::BitXorLow:
            // The combination only when the two share no bit, else 0.
            return from_wide((i & j) == 0 ? static_cast<Wide>(i | j) * u : 0, out);
        // And and Or test the scaled values, so 0.50 counts as true although its integer part is
        // 0. Xor uses the integer parts instead.
        case Op::And: *out = a != 0 && b != 0 ? u : 0; return core::err::kOk;
        case Op::Or: *out = a != 0 || b != 0 ? u : 0; return core::err::kOk;
        case Op::Xor: *out = (i != 0 || j != 0) && (i & j) == 0 ? u : 0; return core::err::kOk;
        case Op::None:
        case Op::Assign: break;
    }
    // None, Assign and any code not handled above end as a syntax error.
    return core::err::kSyntaxError;
}

ErrCode op_text_compare(Op op, StrVal a, StrVal b, bool wildcards, bool* truth) {
    // Only the sign of c is read.
    const int c = core::text_compare(a, b);
    switch (op) {
        case Op::Greater: *truth = c > 0; return core::err::kOk;
        case Op::Less: *truth = c < 0; return core::err::kOk;
        // wild_match is asked only when the texts differ and wildcards are on.
        case Op::Equal: *truth = c == 0 || (wildcards && wild_match(a, b)); return core::err::kOk;
        case Op::GreaterEqual: *truth = c >= 0; return core::err::kOk;
        case Op::LessEqual: *truth = c <= 0; return core::err::kOk;
        case Op::NotEqual: *truth = c != 0; return core::err::kOk;
        default: break;
    }
    // Any other operator on texts is a syntax error.
    return core::err::kSyntaxError;
}

}  // namespace vtl::expr
