// The pending error: the first serious failure (code 128 or more) of the
// user's current action and the origin that raised it. Later failures do
// not overwrite it unless forced; the error box reads it.
#pragma once

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::core {

struct PendingError {
    ErrCode code = 0;
    Origin origin = Origin::None;
};

// How err_raise treats the pending error.
inline constexpr int kRaiseNever = 0;     // nothing happens
inline constexpr int kRaiseIfFirst = 1;   // only when none is pending and the code is 128 or more
inline constexpr int kRaiseForce = 2;     // always

// The pending error becomes (code, origin) as `condition` says (above).
// Answers `code` so that it can wrap a return.
ErrCode err_raise(int condition, Origin origin, ErrCode code);

// As err_raise; answers the error value of `code` when the condition holds,
// else `value`.
StrVal err_raise_value(int condition, Origin origin, ErrCode code, StrVal value);

PendingError err_pending();
void err_clear();

}  // namespace vtl::core
