// The scanner's state: one operand of an expression text and the operator
// that follows it. The runtime never builds a syntax tree; an expression is
// read left to right one token at a time, and the token is copied by value.
// Positions are 0-based offsets into `text`, the preprocessed expression
// (or, inside a call, the text between its parentheses).
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/language/operators.h"
#include "expr/values/value.h"

namespace vtl::expr {

// Operand kind flags. 0 is a number literal, a "." key or an empty operand;
// 2 an integer variable, 3 a text variable, 6 a number variable, 8 a
// numeric field, 9 a text field.
namespace kind {
inline constexpr std::uint16_t kText = 1;       // quoted literal, "$" variable, text field
inline constexpr std::uint16_t kVariable = 2;
inline constexpr std::uint16_t kNumberVar = 4;  // with kVariable: a "#" variable
inline constexpr std::uint16_t kField = 8;      // a data-file field reference (holds "{")
inline constexpr std::uint16_t kElement = 16;   // name( that is not a built-in: array element or application function
inline constexpr std::uint16_t kCall = 32;      // a built-in function call
inline constexpr std::uint16_t kGroup = 64;     // a parenthesised sub-expression
}  // namespace kind

// "Tipo Atipico": a value of the unexpected type where a warning is enough
// (a conditional branch); on the right of "=" it becomes 128.
inline constexpr ErrCode kBadType = 125;

// A call evaluates at most this many arguments.
inline constexpr int kMaxArgs = 16;

struct ExprToken {
    StrVal text;                 // the whole text being scanned
    Op op = Op::None;            // the operator after the operand; None at an end, a separator or a non-operator
    std::uint16_t kind = 0;      // operand kind flags
    std::uint16_t start = 0;     // where the operand starts
    std::uint16_t length = 0;    // its length (for a call, the name before "(")
    std::uint16_t next = 0;      // where scanning resumes
    std::uint16_t inner = 0;     // bytes between the parentheses of a call or group
    std::int16_t prec = 0;       // precedence of op (0 for none)
    std::int16_t function = 0;   // 1-based built-in function number, 0 if none
    ErrCode status = 0;          // 0, 123 (empty operand) or an error code
    std::uint16_t end = 0;       // where the operand's text ends (its closing ")" included)

    std::uint16_t paren() const { return static_cast<std::uint16_t>(start + length); }
    bool has_parens() const { return (kind & (kind::kElement | kind::kCall | kind::kGroup)) != 0; }
    // The text between the parentheses of a call or group.
    StrVal inner_text() const { return StrVal{text.ptr + paren() + 1, inner}; }
    // The operand as written, its parentheses included.
    StrVal operand_text() const { return StrVal{text.ptr + start, static_cast<std::uint16_t>(end - start)}; }
    // The name before the parenthesis, or the whole operand.
    StrVal name() const { return StrVal{text.ptr + start, length}; }
};

}  // namespace vtl::expr
