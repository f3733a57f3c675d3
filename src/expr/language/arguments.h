// The arguments of a call, for the functions that receive them: each
// argument is evaluated as a full expression ending at ";", "," (or ":"),
// its value pushed on the argument stack (environment section 35) and its
// type recorded. A function reads them back by number, with a default for
// an argument that is absent or empty.
//
// Two things differ from a plain stack: an empty argument is marked by a
// flag beside its value, so that a real one-byte ESC text stays a text; and
// each argument is read from its own place on the stack, so the order and
// number of reads do not matter. The caller of the function truncates the
// stack back to `base` when the call ends.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/language/call_args.h"
#include "expr/language/token.h"

namespace vtl::expr {

// Evaluates at most `limit` (and at most kMaxArgs) arguments of the call;
// arguments after them are not evaluated. The arena is back at its level
// when it returns.
ExprArgs expr_arguments(const ExprToken& call, int limit);

// Argument `index` (1-based) as the current arena entry, and its type (0 or
// 1) as the answer, or a code of 128 and above. An absent argument, or an
// empty one, is `def` with type `def_type`.
ErrCode expr_arg(const ExprArgs& args, int index, StrVal def, int def_type);

// A number argument rounded to an integer (a text is 128).
ErrCode expr_arg_int(const ExprArgs& args, int index, std::int64_t def, std::int64_t* out);

// A text argument (a number is 128); *out is the current arena entry.
ErrCode expr_arg_text(const ExprArgs& args, int index, StrVal def, StrVal* out);

}  // namespace vtl::expr
