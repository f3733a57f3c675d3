/*
 * Builds condition texts for searches and filters by plain string assembly, with no parsing:
 * cond_term quotes one value after a name and comparison, cond_append joins such a term onto a
 * condition, cond_combine parenthesises two conditions, and cond_fill substitutes into a template.
 * Each public function first passes through any error value among its inputs, then builds the
 * result in a std::string and hands it to the arena as one text.
 */
#include "expr/language/conditions.h"

#include <string>

#include "core/arena.h"
#include "core/lists.h"

namespace vtl::expr {

namespace {

using core::StrVal;
namespace err = core::err;

// The first error value among the inputs, or 0.
core::ErrCode first_error(std::initializer_list<StrVal> values) {
    // Inputs are checked in the order given, so the earliest error value wins.
    for (const StrVal& v : values)
        if (core::ErrCode e = core::strval_error_of(v)) return e;
    return err::kOk;
}

// With one side empty the joiner is left out: joined("", "&&", "X=='1'") is just "X=='1'".
StrVal joined(std::string_view a, std::string_view joiner, std::string_view b) {
    if (a.empty()) return core::arena_text(b);
    if (b.empty()) return core::arena_text(a);
    std::string out;
    out.reserve(a.size() + joiner.size() + b.size());
    out.append(a).append(joiner).append(b);
    return core::arena_text(out);
}

std::string_view without_true_lead(std::string_view c) {
    return c.starts_with(kCondTrueLead) ? c.substr(kCondTrueLead.size()) : c;
}

}  // namespace

StrVal cond_term(StrVal name, int k, StrVal value) {
    // Errors are checked before emptiness, so an error name with an empty value still fails.
    if (core::ErrCode e = first_error({name, value})) return core::strval_error(e);
    if (value.len == 0) return core::strval_empty();
    // k is clamped to 1..6: k = 0 gives "==" and k = 9 gives "<>".
    const int which = k < 1 ? 1 : k > kCondOperatorCount ? kCondOperatorCount : k;
    const std::string_view op = core::list_field(core::strval_of(kCondOperators), ',', which).view();
    const std::string_view v = value.view();
    const bool has_single = v.find('\'') != std::string_view::npos;
    const bool has_double = v.find('"') != std::string_view::npos;
    if (has_single && has_double) return core::strval_error(err::kSyntaxError);
    // For name CITY, k = 1 and value O'Hare, has_single picks double quotes, giving
    // CITY=="O'Hare".
    const char quote = has_single ? '"' : '\'';
    std::string out;
    out.reserve(name.len + op.size() + v.size() + 2);
    out.append(name.view()).append(op);
    out.push_back(quote);
    out.append(v);
    out.push_back(quote);
    return core::arena_text(out);
}

StrVal cond_append(StrVal condition, StrVal name, int k, StrVal value, std::string_view joiner) {
    if (core::ErrCode e = first_error({condition, name, value})) return core::strval_error(e);
    // The term is built inside the scope and only the joined text is copied out of it.
    core::ScratchScope scope;
    const StrVal term = cond_term(name, k, value);
    if (core::ErrCode e = core::strval_error_of(term)) return core::strval_error(e);
    return scope.copy_out(joined(condition.view(), joiner, term.view()));
}

StrVal cond_combine(StrVal a, StrVal b, std::string_view joiner) {
    if (core::ErrCode e = first_error({a, b})) return core::strval_error(e);
    const std::string_view x = without_true_lead(a.view());
    const std::string_view y = without_true_lead(b.view());
    // With a = "1&&X==1" and b empty, x becomes "X==1" and is returned without parentheses.
    if (x.empty() || y.empty()) return core::arena_text(x.empty() ? y : x);
    std::string out;
    out.reserve(x.size() + y.size() + joiner.size() + 4);
    out.append("(").append(x).append(")").append(joiner).append("(").append(y).append(")");
    return core::arena_text(out);
}

StrVal cond_fill(StrVal tmpl, StrVal text) {
    if (core::ErrCode e = first_error({tmpl, text})) return core::strval_error(e);
    const std::string_view t = tmpl.view();
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t place = t.find(kCondPlace, at);
        // The text before the next marker, or the rest of the template once none is left.
        out.append(t.substr(at, place == std::string_view::npos ? std::string_view::npos : place - at));
        if (place == std::string_view::npos) break;
        out.append(text.view());
        at = place + kCondPlace.size();
        if (out.size() > core::kMaxText) break;
    }
    // With template "A=[$]||B=[$]" and text 5, the result is "A=5||B=5"; on overflow the template
    // comes back unchanged.
    if (out.size() > core::kMaxText) return core::arena_text(t);
    return core::arena_text(out);
}

}  // namespace vtl::expr
