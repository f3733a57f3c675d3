// Safe substitution of arguments into a format text, for catalogue messages,
// language modules and any other text that may come from a file. It looks
// like printf but is not: only %s %d %i %u %c %x %X and %% are filled, with
// the flags "-" and "0", a width, a ".precision" and the length letters l,
// ll, h and hh (accepted and ignored); anything else after "%" is copied as
// it stands. Arguments are taken in order from the span it is given, so a
// format can never read what it was not given: a missing argument is the
// empty text. The result never grows beyond its capacity.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/strval.h"

namespace vtl::core {

// One argument: a text or a 64-bit integer. A number given for %s prints
// its decimal text; a text given for a number prints its text_to_int; an
// error value prints as the empty text.
struct FormatArg {
    enum class Kind : std::uint8_t { Text, Number };

    Kind kind = Kind::Text;
    StrVal text = {};
    std::int64_t number = 0;

    constexpr FormatArg(StrVal t) : kind(Kind::Text), text(t) {}
    FormatArg(std::string_view t) : kind(Kind::Text), text(strval_of(t)) {}
    FormatArg(const char* t) : FormatArg(std::string_view(t != nullptr ? t : "")) {}
    template <std::integral T>
    constexpr FormatArg(T n) : kind(Kind::Number), number(static_cast<std::int64_t>(n)) {}
};

// The formatted text as an arena result at the caller's level, at most
// `capacity` bytes (held to 65535). A longer result gives the error value
// 146 and raises the pending error with origin FormatStrings.
StrVal text_format(std::uint32_t capacity, std::string_view format, std::span<const FormatArg> args);
StrVal text_format(std::uint32_t capacity, std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace vtl::core
