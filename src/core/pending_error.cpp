/*
 * Keeps the pending error in the shared context. err_raise writes it as the condition allows,
 * err_clear forces it back to code 0, and err_raise_value also swaps the caller's value for an
 * error value.
 */
#include "core/pending_error.h"

#include "core/context.h"

namespace vtl::core {

ErrCode err_raise(int condition, Origin origin, ErrCode code) {
    if (condition == kRaiseNever) return code;
    PendingError& p = context().pending;
    if ((p.code == 0 && code >= err::kFirstError) || condition == kRaiseForce) p = PendingError{code, origin};
    return code;
}

StrVal err_raise_value(int condition, Origin origin, ErrCode code, StrVal value) {
    if (condition == kRaiseNever) return value;
    err_raise(condition, origin, code);
    return strval_error(code);
}

PendingError err_pending() { return context().pending; }

void err_clear() { err_raise(kRaiseForce, Origin::None, 0); }

}  // namespace vtl::core
