// The entry points of the expression language. An evaluation reads the text
// left to right as a sequence of sub-expressions separated by ";", "," or
// ":" (or by a byte pair that is no operator), and its value is that of the
// last one. The value is the current arena entry at the caller's level (a
// number as 8 bytes) and the answer says its type: 0 number, 1 text, or a
// code of 122 and above.
//
// On failure the sequence stops: assignments made before it stay, the
// pending error records the code with origin ExpExec, and the failing
// operand's text and the text from the start of the failing sub-expression
// are appended to the last error text. A sequence goes on after 125 (Tipo
// Atipico) and stops on 122 or any code of 128 and above.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/values/value.h"

namespace vtl::expr {

using core::ErrCode;
using core::StrVal;

// 0, 1 or a code; the value is the current arena entry. An empty text is
// the number 0.
ErrCode expr_eval(StrVal text);

// expr_eval with the value and its type in *out as well (a text's bytes
// are the current arena entry). After 125 the answer does not say the
// type; the value still does.
ErrCode expr_eval_value(StrVal text, Value* out);

// The value as text: a text unchanged, a number as its canonical text, a
// failure (122, or 128 and above) as its error value. An arena result at
// the caller's level.
StrVal expr_eval_text(StrVal text);

// 1 true, 0 false, or the code (122 and above). The empty text is true; a
// number is true when it is not 0 (all 64 bits); a text is false.
ErrCode expr_condition(StrVal text);

// The code when it is 128 or above, else 0; the value is dropped.
ErrCode expr_check(StrVal text);

// The value as an integer (n / unit rounded half away from zero; a text is
// read as a number first); a failure gives 0, recorded as usual.
std::int64_t expr_int(StrVal text);

// For a parameter that may be a literal or an expression: the value when
// the text is a text expression, else the text unchanged.
StrVal expr_expand(StrVal text);

// Assigns a value to the variable or array element named: a text when
// `value_is_text`, else a number typed in the locale's form. A name that is
// not a variable or element is 128, as is a value of the wrong type.
ErrCode expr_assign_text(StrVal name, StrVal value, bool value_is_text);

}  // namespace vtl::expr
