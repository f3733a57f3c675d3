// Built-in and registered functions as the evaluator reaches them: the
// scanner asks for a name's function number, the evaluator hands a call's
// token to func_call, and the function reads its arguments with the
// argument readers of expr/arguments.h. The function library behind these
// declarations owns the list of names and the entry points.
//
// Contract for the library:
// - func_lookup finds a name as written, then in capitals; 0 means "not a
//   function" and the operand is then an array element or an application
//   function.
// - func_call leaves the result as the current arena entry and answers 0 or
//   a code; the result is a text when the name holds "$" (its operand kind),
//   a number (8 bytes) otherwise.
// - func_generation changes whenever the answer of func_lookup for some
//   name may change (a registration), so that scans kept by the evaluator
//   are taken again.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/token.h"

namespace vtl::expr {

// The accumulator "_#", the one function that may be assigned to.
inline constexpr int kFuncAccumulator = 1;

int func_lookup(core::StrVal name);
core::ErrCode func_call(const ExprToken& call);
std::uint32_t func_generation();

}  // namespace vtl::expr
