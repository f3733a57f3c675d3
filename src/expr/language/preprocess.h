// What happens to an expression text before it is scanned, all on the raw
// text and before anything is evaluated: quotes that are closed, the
// balance of parentheses, the
// blank rule (a blank is allowed only next to a delimiter; tabs are not
// blanks), the removal of blanks outside quotes, and the expansion of the
// "_ACCEPT#(n)" and "_ACCEPT$(n)" macros that read the values of the last
// data-entry window.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/language/token.h"

namespace vtl::expr {

inline constexpr std::string_view kAcceptNames = "_ACCEPT$(,_ACCEPT#(,_OTHER$(";
inline constexpr std::string_view kAcceptTemplates =
    "FN$TRIM(FN$PARM(_$(.envvar;.dialog);%s);'FIT'),"
    "FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);%s);'FIT')),"
    "puretest(%s)+puretest(%s)";
// A macro call takes at most this many arguments.
inline constexpr int kAcceptArgsMax = 6;

struct Preprocessed {
    core::ErrCode status = 0;
    std::string error_text;  // the text to append to the last error text on failure
};

// Writes the text ready for scanning into `out`. On failure `out` holds
// what was done so far and the status says why: 147 a quote left open (the
// error text is the text from that quote), 129 unbalanced, 147 a misplaced
// blank (the error text is the rest of the text from it), 146 an expansion
// beyond 65535 bytes.
Preprocessed expr_preprocess(core::StrVal raw, std::string& out);

// The preprocessed text as a token before its first operand: blanks
// checked and removed, "_ACCEPT#(" and "_ACCEPT$(" expanded. Status 129 for
// unbalanced parentheses, 147 for a blank between operands (or at either
// end), 146 when the expansion would pass 65535 bytes; the failing text is
// appended to the last error text. The text is an arena entry at the
// caller's level when preprocessing changed it, else the text given.
ExprToken expr_prepare(core::StrVal text);

// 1 when the text is a text expression, 0 when a number one, or an error
// code: operands are scanned until the first operator; a text operand
// followed by an operator other than "+" or "=" counts as a number.
ErrCode expr_is_text(core::StrVal text);


}  // namespace vtl::expr
