// The evaluator's machine, shared by the entry points and the argument
// reader: it walks the tokens of a kept program, evaluates operands, applies
// the precedence loop and the operators, and keeps the arena discipline.
//
// How precedence works while reading left to right: after an operand, as
// long as an operator follows whose precedence is at least the minimum, the
// next operand is read; when the operator after that one binds tighter, or
// the operand was empty, the loop runs again from there with that
// operator's precedence, and its result becomes the right-hand value. Equal
// precedences therefore group to the left, and an empty operand (which
// counts as 0) captures the following run of operators of at least its own
// precedence: "3*-2+1" is 3 x (0 - 2 + 1).
#pragma once

#include <cstdint>
#include <span>

#include "core/arena.h"
#include "core/errcode.h"
#include "core/strval.h"
#include "expr/language/program.h"
#include "expr/values/value.h"

namespace vtl::expr::engine {

using core::ErrCode;
using core::StrVal;

// While an evaluation runs, a text value's bytes lie in the arena above the
// evaluation's mark, or in a kept program; both stay put until the
// evaluation ends.
using expr::Value;

// expr_eval on a kept program: the answer (0 number, 1 text, or a code of
// 122 and above) and the value. The value's text, if any, lies in the arena
// just above the mark current on entry (or in the program).
ErrCode run(const Program& p, Value& v);

// One argument of an argument-list program, from token *i to the end of the
// argument: the status (0, 123 for an empty argument, 125, or an error) and
// the value. *i moves to the last token of the argument.
ErrCode run_argument(const Program& args, std::uint16_t* i, Value& v);

// The index list of an element, evaluated as arguments and rounded to
// integers: an empty index is 0, a text index 128.
struct Indices {
    int count = 0;
    std::int32_t at[kMaxArgs] = {};
    std::span<const std::int32_t> span() const { return {at, static_cast<std::size_t>(count)}; }
};
ErrCode indices(const Program& args, Indices& out);

// Makes the value's text the arena entry just above `mark` (copied there
// unless it already is), releasing everything else above the mark.
ErrCode place_text(Value& v, core::ScratchMark mark);

// The integer of a number: n / unit rounded half away from zero, held to 32
// bits.
std::int32_t index_of(std::int64_t n);

}  // namespace vtl::expr::engine
