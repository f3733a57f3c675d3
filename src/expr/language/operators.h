// The operators of the expression language: their codes, spellings and
// precedences, the delimiter bytes that end an operand, and what each
// operator computes on two numbers or two texts. A larger precedence binds
// tighter; "|" binds tighter than the multiplicative operators while "@"
// binds like "&&", yet both compute the same exclusive combination.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::expr {

using core::ErrCode;
using core::StrVal;

// The code is the 1-based position in kOperatorList; 0 is "no operator".
enum class Op : std::uint8_t {
    None = 0,
    Mul = 1,
    Div = 2,
    Round = 3,        // "!": round to k decimals
    Percent = 4,      // "%": b percent of a
    LessPercent = 5,  // the division sign 0xF7: a less b percent
    Add = 6,
    Sub = 7,
    Assign = 8,
    Greater = 9,
    Less = 10,
    Equal = 11,
    GreaterEqual = 12,
    LessEqual = 13,
    NotEqual = 14,
    BitAnd = 15,
    BitXor = 16,      // "|"
    BitXorLow = 17,   // "@", the same operation at precedence 1
    And = 18,
    Or = 19,
    Xor = 20,         // "@@"
};

inline constexpr int kOperatorCount = 20;
inline constexpr std::string_view kOperatorList = "*,/,!,%,\xF7,+,-,=,>,<,==,>=,<=,<>,&,|,@,&&,||,@@";

// Bytes that end an operand; those from "=" on may also be the second byte
// of a two-byte operator.
inline constexpr std::string_view kDelimiters = "*/!%\xF7+-(;,:)=><&@|";
inline constexpr std::string_view kSecondBytes = "=><&@|";

inline constexpr char kDivisionSign = '\xF7';

// The precedence of an operator code (0 for Op::None).
int op_precedence(Op op);

// The operator spelled by one or two bytes, or Op::None ("!=", "=>", ":").
Op op_from_text(std::string_view spelling);

// The spelling of an operator code (empty for Op::None).
std::string_view op_text(Op op);

// Byte classes for the scanner, from a 256-entry table.
bool is_delimiter(char c);
bool is_second_byte(char c);

// True for the six comparison operators.
constexpr bool op_is_comparison(Op op) { return op >= Op::Greater && op <= Op::NotEqual; }

// A numeric operation on scaled numbers a and b whose unit is 10^decimals.
// Products and quotients are formed in 128 bits, so a result that fits in
// 64 bits is exact; a result that does not fit is 155 (EXPCALCERROR) and
// `out` is left alone. Division by zero gives 0. Op::Assign is not
// numeric and gives 147.
ErrCode op_numeric(Op op, std::int64_t a, std::int64_t b, int decimals, std::int64_t* out);

// Comparisons and "==" with wildcards on two texts: 1 or 0 in `truth`.
// Concatenation is not here (it builds text). Any other operator is 147.
// `wildcards` is false when _AUXSTAT bit 128 switches them off.
ErrCode op_text_compare(Op op, StrVal a, StrVal b, bool wildcards, bool* truth);

}  // namespace vtl::expr
