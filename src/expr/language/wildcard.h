// The wildcard rule of "==" on texts. A "*" in the right-hand text makes a
// pattern, compared in capitals: a leading "*" asks that the text after it
// (up to a second "*", if any) occur anywhere in the left-hand text;
// otherwise the bytes before the first "*" must begin it. So "ABCD" matches
// "ab*" and "xabcx" matches "*BC*".
#pragma once

#include "core/strval.h"

namespace vtl::expr {

inline constexpr char kWildcard = '*';

// True when `pattern` holds a "*" and `text` matches it by the rule above.
// Equal texts are not a concern here: "==" tests them before asking.
bool wild_match(core::StrVal text, core::StrVal pattern);

}  // namespace vtl::expr
