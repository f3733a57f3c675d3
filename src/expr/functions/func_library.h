// Inside the function library: what a built-in function receives from the
// dispatcher, the helpers its families share, and the entry of every
// built-in function by family. The dispatcher has checked the argument
// count against the function's range in its table; each function reads its
// arguments, leaves its value as the current arena entry (a text for the
// "$" functions, an 8-byte number for the others) and answers 0 or a code;
// the dispatcher brings the value down to the call's level and restores
// the argument stack.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/language/arguments.h"
#include "expr/language/scanner.h"
#include "expr/language/token.h"
#include "expr/values/value.h"

namespace vtl::expr::fn {

using expr::Value;

using core::ErrCode;
using core::StrVal;

// A call as a function sees it: its token (for the functions that read the
// texts of their arguments themselves) and the arguments the dispatcher
// evaluated.
struct FuncCall {
    const ExprToken& token;
    const ExprArgs& args;
};

using Handler = ErrCode (*)(const FuncCall& call);

// 147 when `count` lies outside min..max.
ErrCode check_count(int count, int min, int max);

// The number of arguments written in the call, evaluated or not.
int written_count(const FuncCall& call);

// The unevaluated text of argument `index` (1-based); the empty text when
// it is not written.
StrVal argument_text(const FuncCall& call, int index);

// Values pushed as the current arena entry.
ErrCode push_number(std::int64_t n);     // a scaled number
ErrCode push_integer(std::int64_t i);    // i x 10^_PRECIS; 155 beyond 64 bits
ErrCode push_text(StrVal text);          // a copy; an error value gives its code

// An argument that may be a number or a text ("v"); a text's bytes are the
// current arena entry.
ErrCode arg_any(const ExprArgs& args, int index, Value* out);
// Absent or empty: the integer default.
ErrCode arg_any_or(const ExprArgs& args, int index, std::int64_t def, Value* out);

// A "v" argument as text: a number as its canonical text.
ErrCode arg_as_text(const ExprArgs& args, int index, StrVal* out);

// True for an argument that was written and is not empty.
bool arg_given(const ExprArgs& args, int index);

// Evaluation of an unevaluated argument: 0 or the code that stops an
// evaluation (122, or 128 and above); the value is the current entry.
ErrCode eval_value(StrVal text, Value* out);
// As an integer: the empty text is `def`, a text 128.
ErrCode eval_integer(StrVal text, std::int64_t def, std::int64_t* out);

// True for the codes that stop an evaluation.
constexpr bool stops(ErrCode code) { return code == core::err::kCancelled || code >= core::err::kFirstError; }

// Families.
ErrCode accumulator(const FuncCall& call);          // _#
ErrCode file_length(const FuncCall& call);          // FN#FLEN
ErrCode text_length(const FuncCall& call);          // FN#SLEN
ErrCode list_number(const FuncCall& call);          // FN#PARM
ErrCode value_of(const FuncCall& call);             // FN#VALN
ErrCode summation(const FuncCall& call);            // FN#ACUM
ErrCode choose_number(const FuncCall& call);        // CHK#
ErrCode file_find(const FuncCall& call);            // FILEFIND
ErrCode file_relation(const FuncCall& call);        // FILEREL
ErrCode file_locate(const FuncCall& call);          // FILELOCATE
ErrCode file_select(const FuncCall& call);          // FILESEL
ErrCode text_change(const FuncCall& call);          // FN$CHNG
ErrCode text_chars(const FuncCall& call);           // FN$CHRS
ErrCode date_text_of(const FuncCall& call);         // FN$DATE
ErrCode field_or_variable(const FuncCall& call);    // FN$FLDS
ErrCode masked(const FuncCall& call);               // FN$MASK
ErrCode text_middle(const FuncCall& call);          // FN$MIDS
ErrCode list_field_of(const FuncCall& call);        // FN$PARM
ErrCode text_trimmed(const FuncCall& call);         // FN$TRIM
ErrCode envelope(const FuncCall& call);             // ENVELOP$
ErrCode choose_text(const FuncCall& call);          // CHK$
ErrCode sorted(const FuncCall& call);               // SORT$
ErrCode execute(const FuncCall& call);              // EXEC$
ErrCode read_source(const FuncCall& call);          // READ$
ErrCode write_target(const FuncCall& call);         // WRITE
ErrCode macro(const FuncCall& call);                // MACRO$
ErrCode environment(const FuncCall& call);          // ENVRON$
ErrCode env_access(const FuncCall& call);           // _$
ErrCode key_value(const FuncCall& call);            // KEY$
ErrCode time_text(const FuncCall& call);            // TIME$
ErrCode file_status(const FuncCall& call);          // IER
ErrCode template_text(const FuncCall& call);        // EXP$
ErrCode sql_child(const FuncCall& call);            // SQLCHILD

}  // namespace vtl::expr::fn
