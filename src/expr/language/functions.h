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
//   a number (8 bytes) otherwise, and nothing else: a function that would
//   answer the other type gets 128. Whatever the function did, the argument
//   stack (environment section 35) is back at its count on entry.
// - func_generation changes whenever the answer of func_lookup for some
//   name may change (a registration), so that scans kept by the evaluator
//   are taken again.
//
// The 33 built-in functions are numbered 1 to 33 in the order of the
// dispatcher's table (func_builtin_name); the application registers up to 16 more at start-up,
// numbered 34 to 49. Their names, separated by the byte 0, are published
// in environment slot (0, 8) the first time a function is called or
// registered, and again at every registration.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/language/call_args.h"
#include "expr/language/token.h"
#include "expr/values/value.h"

namespace vtl::expr {

// The accumulator "_#", the one function that may be assigned to.
inline constexpr int kFuncAccumulator = 1;

inline constexpr int kFuncBuiltinCount = 33;
inline constexpr int kFuncRegisteredFirst = kFuncBuiltinCount + 1;   // 34
inline constexpr int kFuncRegisteredMax = 16;                        // numbers 34 to 49

// An application function: it reads its arguments with expr_arg and its
// kin, sets *result (a text when its name holds "$", else a number; a
// text's bytes may lie in the arena or anywhere that outlives the call)
// and answers 0 or a code. A result of the other type is 128.
using FuncEntry = ErrCode (*)(const ExprArgs& args, Value* result);

int func_lookup(StrVal name);
// The name of built-in function `number` (1 to 33), empty beyond them.
std::string_view func_builtin_name(int number);
ErrCode func_call(const ExprToken& call);
std::uint32_t func_generation();

// Registers an application function under the next free number. 168
// (DATAOUTBOUND) when 16 are registered already; 147 for an empty name, a
// name holding the byte 0, a built-in function's name or a null entry. A
// name registered before keeps its number and takes the new entry point,
// so a runtime started again in the same process registers the same set.
ErrCode func_register(std::string_view name, FuncEntry entry);

// Forgets every registered function (the runtime's stop, and tests).
void func_unregister_all();

// Stores the names of all functions in (0, 8), each followed by the byte 0
// except the last.
ErrCode func_list_store();

// Hook slot 1, the procedure runner: runs the procedure `name` with its
// arguments text and leaves the procedure's value on top of environment
// section 30. EXEC$ calls it with mode kProcRunFromExpression.
using ProcRunner = ErrCode (*)(StrVal name, StrVal arguments, int mode);
inline constexpr int kProcRunFromExpression = 2;

}  // namespace vtl::expr
