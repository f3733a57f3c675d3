// Conditions built as expression texts, for searches and filters: one term
// "NAME==<value>", terms joined by "&&" or "||", whole conditions combined
// in parentheses, and a template filled with a value. Every result is an
// arena text at the caller's level; an error value given as input passes
// straight through.
#pragma once

#include <string_view>

#include "core/strval.h"

namespace vtl::expr {

// The comparisons a term may use, by number k from 1; k above 6 takes the
// last and k below 1 the first.
inline constexpr std::string_view kCondOperators = "==,>,>=,<,<=,<>";
inline constexpr int kCondOperatorCount = 6;
// The joiner used unless another is given.
inline constexpr std::string_view kCondAnd = "&&";
// A condition that holds always, dropped when conditions are combined.
inline constexpr std::string_view kCondTrueLead = "1&&";
// The place of the value in a template.
inline constexpr std::string_view kCondPlace = "[$]";

// name, the k-th comparison and the value quoted; the empty text when the
// value is empty. The value is put between single quotes, or between double
// quotes when it holds a single quote, so it can never close its quotes
// early; a value holding both kinds of quote is refused with 147.
core::StrVal cond_term(core::StrVal name, int k, core::StrVal value);

// condition, joiner, cond_term(name, k, value); the joiner left out when
// either side is empty.
core::StrVal cond_append(core::StrVal condition, core::StrVal name, int k, core::StrVal value,
                         std::string_view joiner = kCondAnd);

// "(a)", joiner, "(b)" after each side loses a leading "1&&"; when either
// side is empty, the other one.
core::StrVal cond_combine(core::StrVal a, core::StrVal b, std::string_view joiner = kCondAnd);

// Every "[$]" of the template replaced by the text, without regard to
// quotes; the template unchanged when the result would not fit in a text.
core::StrVal cond_fill(core::StrVal tmpl, core::StrVal text);

}  // namespace vtl::expr
