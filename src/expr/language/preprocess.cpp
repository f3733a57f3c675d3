/*
 * Checks and rewrites a raw expression text before scanning, in a fixed order. An unclosed quote
 * is caught first, since every later pass skips a quoted run by finding its closing quote; then
 * come the net parenthesis count and the blank rule, then blank removal and macro expansion. Each
 * pass walks the text byte by byte and jumps over quoted runs whole, so quotes shield blanks,
 * parentheses and macro names inside them. expr_preprocess returns the status with the text to
 * attach to the error, expr_prepare turns it into a starting token, and expr_is_text scans that
 * token to classify the expression.
 */
#include "expr/language/preprocess.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/search.h"
#include "expr/language/operators.h"
#include "expr/language/scanner.h"

namespace vtl::expr {

namespace {

using core::StrVal;

constexpr char kBlank = ' ';
constexpr std::string_view kFillPlace = "%s";

// Position of the quote that closes the one at `at`, or npos.
std::size_t closing_quote(std::string_view t, std::size_t at) { return t.find(t[at], at + 1); }

// The quote (single or double) that is opened and never closed, or npos.
std::size_t open_quote(std::string_view t) {
    // A quote closes only at the next byte equal to it, with no escapes, so a double quote inside
    // single quotes is plain text; the scan resumes after the close.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!core::is_quote_char(t[i])) continue;
        const std::size_t close = closing_quote(t, i);
        if (close == std::string_view::npos) return i;
        i = close;
    }
    return std::string_view::npos;
}

core::ErrCode balance_check(std::string_view t) {
    // Only the net count is kept; quoted runs are skipped, and an unclosed quote ends the count
    // early, a case open_quote has already rejected in expr_preprocess.
    long depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (core::is_quote_char(c)) {
            const std::size_t close = closing_quote(t, i);
            if (close == std::string_view::npos) break;
            i = close;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        }
    }
    // 129 (kLoopFailure) is the code for unbalanced parentheses.
    return depth == 0 ? core::err::kOk : core::err::kLoopFailure;
}

// The first blank (outside quotes) with no delimiter before it and none
// after its run of blanks, or npos.
std::size_t misplaced_blank(std::string_view t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (core::is_quote_char(c)) {
            const std::size_t close = closing_quote(t, i);
            if (close == std::string_view::npos) return std::string_view::npos;
            i = close;
            continue;
        }
        if (c != kBlank) continue;
        // A run of blanks is judged as one. "A + B" passes because "+" follows the run, while "A
        // B" fails at its first blank. A leading blank before a non-delimiter fails, since nothing
        // stands before it.
        std::size_t run_end = i;
        while (run_end < t.size() && t[run_end] == kBlank) ++run_end;
        const bool before = i > 0 && is_delimiter(t[i - 1]);
        const bool after = run_end < t.size() && is_delimiter(t[run_end]);
        if (!before && !after) return i;
        // Moves past the run so its inner blanks are not judged again.
        i = run_end - 1;
    }
    return std::string_view::npos;
}

void remove_blanks(std::string_view t, std::string& out) {
    out.clear();
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (core::is_quote_char(c)) {
            std::size_t close = closing_quote(t, i);
            // An unclosed quote copies the rest of the text unchanged.
            if (close == std::string_view::npos) close = t.size() - 1;
            out.append(t.substr(i, close - i + 1));
            i = close;
        } else if (c != kBlank) {
            out.push_back(c);
        }
    }
}

// The position of `word` at or after `from`, outside quotes, or npos.
std::size_t find_outside_quotes(const std::string& text, std::string_view word, std::size_t from) {
    // StrVal lengths are 16 bits, so a longer text cannot be searched and reads as not found.
    if (text.size() > core::kMaxText) return std::string::npos;
    const StrVal t{text.data(), static_cast<std::uint16_t>(text.size())};
    const std::uint16_t at = core::find_word_from(t, static_cast<std::uint16_t>(from), core::strval_of(word), false);
    return at == core::kNotFound ? std::string::npos : at;
}

// The matching ")" of the "(" at `open`, or npos when it has none.
std::size_t matching_paren(std::string_view t, std::size_t open) {
    long depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
        const char c = t[i];
        if (core::is_quote_char(c)) {
            const std::size_t close = closing_quote(t, i);
            if (close == std::string_view::npos) return std::string_view::npos;
            i = close;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The template with its "%s" places filled by the arguments in order; a
// place beyond the arguments gets the empty text. Arguments are inserted as
// they are written, never read as formats.
std::string fill_template(std::string_view tmpl, std::string_view inner) {
    // expr_text_spans splits the argument text into spans; arguments beyond six are ignored.
    const ArgSpans spans = expr_text_spans(StrVal{inner.data(), static_cast<std::uint16_t>(inner.size())});
    const int count = spans.count < kAcceptArgsMax ? spans.count : kAcceptArgsMax;
    std::string out;
    int used = 0;
    std::size_t at = 0;
    for (;;) {
        const std::size_t place = tmpl.find(kFillPlace, at);
        out.append(tmpl.substr(at, place == std::string_view::npos ? std::string_view::npos : place - at));
        if (place == std::string_view::npos) break;
        // Each place takes the next argument in turn: template "puretest(%s)+puretest(%s)" with
        // argument text "A" gives "puretest(A)+puretest()".
        if (used < count) out.append(inner.substr(spans.spans[used].start, spans.spans[used].length));
        ++used;
        at = place + kFillPlace.size();
    }
    return out;
}

core::ErrCode expand_macros(std::string& text) {
    const StrVal names = core::strval_of(kAcceptNames);
    const StrVal templates = core::strval_of(kAcceptTemplates);
    // "_ACCEPT#(" first, then "_ACCEPT$(", as their places in the name list say.
    for (const int which : {2, 1}) {
        // list_field counts from 1, so field 2 is "_ACCEPT#(" paired with the numeric template and
        // field 1 is "_ACCEPT$(" with the text template.
        const std::string_view name = core::list_field(names, ',', which).view();
        const std::string_view tmpl = core::list_field(templates, ',', which).view();
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = find_outside_quotes(text, name, from);
            if (at == std::string::npos) break;
            // Every name ends in "(", so this is the position of the call's opening parenthesis.
            const std::size_t open = at + name.size() - 1;
            // Without a matching ")" the call runs to the end of the text.
            const std::size_t close = matching_paren(text, open);
            const std::size_t inner_end = close == std::string::npos ? text.size() : close;
            const std::size_t end = close == std::string::npos ? text.size() : close + 1;
            const std::string replacement =
                fill_template(tmpl, std::string_view(text).substr(open + 1, inner_end - open - 1));
            // For example "_ACCEPT$(3)" becomes "FN$TRIM(FN$PARM(_$(.envvar;.dialog);3);'FIT')".
            text.replace(at, end - at, replacement);
            // The length is checked after each replacement, so a 146 leaves the partly expanded
            // text in place.
            if (text.size() > core::kMaxText) return core::err::kStringTooLong;
            // The search resumes after the inserted text, so this pass never searches its own
            // output again, nor a call nested in the arguments it just inserted.
            from = at + replacement.size();
        }
    }
    return core::err::kOk;
}

}  // namespace

Preprocessed expr_preprocess(StrVal raw, std::string& out) {
    Preprocessed r;
    const std::string_view t = raw.view();
    out.clear();
    // A raw value that carries an error passes its code through.
    if (ErrCode e = core::strval_error_of(raw)) {
        r.status = e;
        return r;
    }
    if (const std::size_t quote = open_quote(t); quote != std::string_view::npos) {
        r.status = core::err::kSyntaxError;
        r.error_text = std::string(t.substr(quote));
        return r;
    }
    if (balance_check(t) != core::err::kOk) {
        r.status = core::err::kLoopFailure;
        r.error_text = std::string(t);
        return r;
    }
    if (const std::size_t blank = misplaced_blank(t); blank != std::string_view::npos) {
        r.status = core::err::kSyntaxError;
        r.error_text = std::string(t.substr(blank));
        return r;
    }
    // Blanks are removed only after every check has passed, so the error texts above quote the
    // text as written.
    remove_blanks(t, out);
    r.status = expand_macros(out);
    // An expansion failure quotes the whole raw text rather than the partly expanded one.
    if (r.status != core::err::kOk) r.error_text = std::string(t);
    return r;
}

ExprToken expr_prepare(StrVal text) {
    ExprToken t;
    std::string out;
    const Preprocessed r = expr_preprocess(text, out);
    t.status = r.status;
    if (r.status != core::err::kOk) {
        if (!r.error_text.empty()) core::env_set_error_text(r.status, core::strval_of(r.error_text), true);
        t.text = core::strval_empty();
        return t;
    }
    // An unchanged text is handed back as given, with no arena copy; only a rewritten one takes an
    // arena entry at the caller's level.
    if (out == text.view()) {
        t.text = text;
    } else {
        const StrVal copy = core::arena_text(out);
        // The arena copy can fail in its own right, and its code becomes the token's status.
        if (ErrCode e = core::strval_error_of(copy)) {
            t.status = e;
            t.text = core::strval_empty();
            return t;
        }
        t.text = copy;
    }
    return t;
}

ErrCode expr_is_text(StrVal text) {
    core::ScratchScope scope;
    ExprToken t = expr_prepare(text);
    if (t.status != core::err::kOk) return t.status;
    for (;;) {
        // Each scan yields one operand and the operator after it. The first operator decides: a
        // text operand before "+" or "=" makes a text expression, and before any other operator (a
        // comparison, for example) the expression is a number.
        t = expr_scan(t);
        if (t.op != Op::None) {
            const bool text_operand = (t.kind & kind::kText) != 0;
            return text_operand && (t.op == Op::Add || t.op == Op::Assign) ? kTypeText : kTypeNumber;
        }
        // With no operator anywhere, the kind of the single operand decides.
        if (t.next >= t.text.len) return (t.kind & kind::kText) != 0 ? kTypeText : kTypeNumber;
    }
}

}  // namespace vtl::expr
