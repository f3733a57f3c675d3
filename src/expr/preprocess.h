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

}  // namespace vtl::expr
