// Named values in parameter strings such as "CREATE:'a b' EDIT=2": a name
// followed by ":" or "=" and its value. A name counts only at the start of
// the string or right after one of the separators ": &/" (after a byte 0
// when the string is byte-0 separated), and its value runs to the next
// separator outside quotes. "NAME:" is looked for over the whole string
// first; "NAME=" only when no "NAME:" counts anywhere. Names are compared
// exactly, case included.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/strval.h"

namespace vtl::core {

inline constexpr std::string_view kParamSeparators = ": &/";
inline constexpr std::string_view kParamSuffixes = ":=";  // tried in this order

// Flags of the lookup: value unquoted; value normalised as a literal (both
// bits); string separated by the byte 0 and searched plainly.
inline constexpr int kParamUnquote = 1;
inline constexpr int kParamLiteral = 3;
inline constexpr int kParamNulSeparated = 4;

struct ParamSpan {
    std::uint16_t pos;
    std::uint16_t len;
    bool found;
};

// Where the value of `name` lies in params (pos and len of the raw value).
ParamSpan param_find(StrVal params, std::string_view name, int flags);

// The value: normalised with text_literal when both kParamLiteral bits are
// set (so an unquoted value comes back in capitals), unquoted with
// kParamUnquote alone, raw otherwise. An absent name gives the empty text.
StrVal param_value(StrVal params, std::string_view name, int flags);

// The value copied into the arena: raw for names holding "%", unquoted for
// the others. An absent name gives the error value 0xFFFF.
StrVal param_copy(StrVal params, std::string_view name);

}  // namespace vtl::core
