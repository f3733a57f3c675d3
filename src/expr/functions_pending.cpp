// A stand-in for the function library until it arrives: it knows the names
// of the built-in functions, so that calls are scanned as calls and not as
// array elements, and answers every call with 147 as for a function number
// that has no entry point.
#include <string>

#include "core/lists.h"
#include "core/text_ops.h"
#include "expr/functions.h"

namespace vtl::expr {

namespace {

constexpr std::string_view kBuiltins =
    "_#,FN#FLEN,FN#SLEN,FN#PARM,FN#VALN,FN#ACUM,CHK#,FILEFIND,FILEREL,FILELOCATE,FILESEL,FN$CHNG,FN$CHRS,"
    "FN$DATE,FN$FLDS,FN$MASK,FN$MIDS,FN$PARM,FN$TRIM,ENVELOP$,CHK$,SORT$,EXEC$,READ$,WRITE,MACRO$,ENVRON$,"
    "_$,KEY$,TIME$,IER,EXP$,SQLCHILD";

int position(std::string_view name) {
    const int n = core::list_index(core::strval_of(kBuiltins), core::strval_of(name), ',');
    return n;
}

}  // namespace

int func_lookup(core::StrVal name) {
    if (name.len == 0) return 0;
    if (const int n = position(name.view())) return n;
    std::string upper(name.view());
    for (char& c : upper) c = core::char_upper(c);
    return position(upper);
}

core::ErrCode func_call(const ExprToken&) { return core::err::kSyntaxError; }

std::uint32_t func_generation() { return 0; }

}  // namespace vtl::expr
