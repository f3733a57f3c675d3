// Every call the procedure language makes into the expression language, in
// one place: evaluating statements, conditions, integers and argument
// lists, the bracket expansion of statement texts, assigning CALL
// arguments to the names of LOCALVARS, the local-variable snapshots, the
// settings files of PrcExec and the trace switch. The rest of src/proc
// works with the plain results below and never with the evaluator's own
// value types.
#pragma once

#include <cstdint>
#include <string>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/stores/var_snapshot.h"

namespace vtl::proc::calls {

using core::ErrCode;
using core::StrVal;

// A value kept beyond the arena: a text, or a number as its canonical text.
struct KeptValue {
    bool present = false;
    bool text = false;
    std::string bytes;
};

// Evaluates a statement's text as a sequence of expressions. The answer is
// 0 or 1 (number or text) or the code; with `keep`, a value answered is
// copied into *kept.
ErrCode statement(StrVal text, bool keep, KeptValue* kept);

// 1 true, 0 false, or a code of 122 and above.
ErrCode condition(StrVal text);

// The text's value as an integer; a failure counts as 0.
std::int64_t integer(StrVal text);

// The text after the bracket expansion of procedure statements (brackets
// found even inside quotes), as an arena result at the caller's level, or
// the error value of the failing expansion.
StrVal expand(StrVal text);

// One value as a command handler receives it.
struct CommandValue {
    bool text = false;
    std::int64_t integer = 0;   // a number rounded to an integer
    std::string canonical;      // a text as it is, a number as its canonical text
};
// Evaluates one command argument and pushes its value on the argument
// stack; the answer is 0 or 1 (its type) or the code.
ErrCode command_argument(StrVal text);
// A value taken back from the argument stack, of the type given.
CommandValue command_value(StrVal stacked, bool text);

// Evaluates a parenthesised argument list, as a function call's arguments
// are evaluated, pushing each value on the argument stack (section 35).
struct Arguments {
    ErrCode status = 0;
    int base = 0;
    int count = 0;
    std::uint16_t types[16] = {};
};
Arguments arguments(StrVal parenthesised);

// Assigns to a variable name the stacked argument of the given type word
// (a number keeps its type, a text its own; into a text variable a number
// goes as its canonical text). `missing` assigns the empty value (the empty
// text or 0). A name that is not a variable is 128.
ErrCode assign_argument(StrVal name, StrVal stacked, std::uint16_t type, bool missing);

using VarsMark = expr::VarsSnapshot;
VarsMark vars_mark();
ErrCode vars_cut_back(const VarsMark& mark);

// A settings file of assignments, mandatory.
ErrCode settings_file(StrVal name);

// The bits of the system variable _TRACE.
int trace_bits();

}  // namespace vtl::proc::calls
