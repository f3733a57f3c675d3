/*
 * Replaces bracketed texts with their values. macro_expand walks a copy of the text and keeps the
 * position of each "[" on a stack. Each "]" that has an open "[" before it hands the inner text to
 * bracket_value. bracket_value first tries named_value (when names are asked for), then keeps an
 * inner text ending in "%" or evaluates it through evaluated_value, and finally trims and quotes
 * the value. Quotes hide brackets unless kPlain is set. MACRO$ reads its three arguments and
 * answers only macro_expand's error code.
 */
#include "expr/functions/func_macro.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/arena.h"
#include "core/cmdline.h"
#include "core/file_service_names.h"
#include "core/params.h"
#include "core/search.h"
#include "core/text_ops.h"
#include "expr/language/evaluator.h"
#include "expr/functions/func_library.h"
#include "expr/values/numbers.h"

namespace vtl::expr {

namespace {

namespace err = core::err;
using namespace macro_flag;

constexpr char kOpen = '[';
constexpr char kClose = ']';
constexpr char kNotEvaluated = '%';
constexpr std::string_view kZero = "0";
constexpr std::string_view kEscapedOpen = "\\{";
constexpr std::string_view kEscapedClose = "\\}";

// The first non-empty value of a name: the parameters, the command line,
// the process environment.
bool named_value(std::string_view name, StrVal params, std::string* out) {
    // The scope releases any arena entries made by the lookups; the value survives only because it
    // is copied into *out first.
    const core::ScratchScope scope;
    StrVal v = params.is_text() ? core::param_value(params, name, core::kParamUnquote) : core::strval_empty();
    if (!v.is_text() || v.len == 0) v = core::option_by_name(name);
    if (!v.is_text() || v.len == 0) v = core::file_getenv(core::strval_of(name));
    if (!v.is_text() || v.len == 0) return false;
    out->assign(v.view());
    return true;
}

ErrCode evaluated_value(std::string_view inner, int flags, std::string* out) {
    const core::ScratchScope scope;
    fn::Value v;
    const ErrCode e = fn::eval_value(core::strval_of(inner), &v);
    if (fn::stops(e)) return e;
    if (v.text) {
        out->assign(v.s.view());
        return err::kOk;
    }
    const StrVal text = num_to_text_p(v.n);
    if (ErrCode f = core::strval_error_of(text)) return f;
    // The number 0 has the empty canonical text, so it becomes "0" unless kKeepEmpty is set.
    out->assign(text.len == 0 && (flags & kKeepEmpty) == 0 ? kZero : text.view());
    return err::kOk;
}

// The value that replaces one bracketed inner text.
ErrCode bracket_value(std::string_view inner, int flags, StrVal params, std::string* out) {
    // Without kNames no lookup is made; a failed lookup falls through to the "%" check and
    // evaluation.
    const bool named = (flags & kNames) != 0 && named_value(inner, params, out);
    if (!named) {
        if (!inner.empty() && inner.back() == kNotEvaluated) {
            out->assign(inner);
        } else if (ErrCode e = evaluated_value(inner, flags, out)) {
            return e;
        }
    }
    const core::ScratchScope scope;
    StrVal value = core::strval_of(*out);
    if ((flags & kNoTrim) == 0) value = core::text_trim(value, core::kTrimBoth);
    if ((flags & kQuote) != 0) {
        value = core::text_quote(value, (flags & kDoubleQuote) != 0 ? '"' : '\'');
        if (ErrCode e = core::strval_error_of(value)) return e;
    }
    // Trimming can give a subrange of *out itself, so the value is copied through a temporary
    // string rather than assigned from its own buffer.
    if (value.len != out->size() || value.ptr != out->data()) out->assign(std::string(value.view()));
    return err::kOk;
}

void replace_all(std::string& t, std::string_view from, char to) {
    // The search resumes one past the single inserted character, so "\\{" becomes "\[" and the new
    // "[" is not matched again.
    for (std::size_t at = t.find(from); at != std::string::npos; at = t.find(from, at + 1)) t.replace(at, from.size(), 1, to);
}

}  // namespace

StrVal macro_expand(StrVal text, int flags, StrVal params) {
    if (!text.is_text()) return text;
    // This follows the header: kNames implies kPlain and kKeepEmpty.
    if ((flags & kNames) != 0) flags |= kPlain | kKeepEmpty;
    const bool plain = (flags & kPlain) != 0;
    core::ScratchScope scope;
    std::string t(text.view());
    std::vector<std::size_t> opens;
    std::size_t pos = 0;
    char quote = 0;
    int rounds = 0;
    std::string value;
    while (pos < t.size()) {
        const char c = t[pos];
        // Inside a quote everything, brackets included, is skipped until the same quote character
        // closes it.
        if (!plain && quote != 0) {
            if (c == quote) quote = 0;
            ++pos;
            continue;
        }
        if (!plain && core::is_quote_char(c)) {
            quote = c;
            ++pos;
            continue;
        }
        if (c == kOpen) opens.push_back(pos);
        // A "]" with no open "[" on the stack is kept as ordinary text.
        if (c != kClose || opens.empty()) {
            ++pos;
            continue;
        }
        const std::size_t open = opens.back();
        opens.pop_back();
        if (ErrCode e = bracket_value(std::string_view(t).substr(open + 1, pos - open - 1), flags, params, &value))
            return core::strval_error(e);
        // The size is checked before replacing. For example, a 65530-byte text whose 3-byte "[x]"
        // becomes 10 bytes would reach 65537 bytes, so 146 is answered.
        if (t.size() - (pos - open + 1) + value.size() > core::kMaxText) return core::strval_error(err::kStringTooLong);
        t.replace(open, pos - open + 1, value);
        // The value's own quotes do not hide what follows it.
        quote = 0;
        if ((flags & kRescan) == 0) {
            // Positions before open are unchanged, so the "[" positions still on the stack remain
            // valid.
            pos = open + value.size();
        } else {
            // Only values that bring a "[" count as rounds; the 65th such value stops the
            // expansion with 129.
            if (value.find(kOpen) != std::string::npos && ++rounds > kMacroRescanMax)
                return core::strval_error(err::kLoopFailure);
            pos = open;
        }
    }
    if ((flags & kEscapes) != 0) {
        replace_all(t, kEscapedOpen, kOpen);
        replace_all(t, kEscapedClose, kClose);
    }
    if ((flags & kEvaluate) != 0) {
        const StrVal expanded = core::arena_text(t);
        if (!expanded.is_text()) return expanded;
        // The expanded text is trimmed, then evaluated. copy_out lifts the result out of this
        // function's scope to the caller's level.
        return scope.copy_out(expr_eval_text(core::text_trim(expanded, core::kTrimBoth)));
    }
    return scope.copy_out(core::arena_text(t));
}

namespace fn {

ErrCode macro(const FuncCall& call) {
    const ExprArgs& a = call.args;
    StrVal params;
    if (ErrCode e = expr_arg_text(a, 3, core::strval_empty(), &params)) return e;
    std::int64_t flags = 0;
    if (ErrCode e = expr_arg_int(a, 2, 0, &flags)) return e;
    StrVal text;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &text)) return e;
    const StrVal result = macro_expand(text, static_cast<int>(flags), params);
    // macro_expand has already left the result as the current entry, so only its error code is
    // answered.
    return core::strval_error_of(result);
}

}  // namespace fn

}  // namespace vtl::expr
