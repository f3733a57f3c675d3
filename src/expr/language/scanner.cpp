/*
 * Cuts expression texts into operands and operators. expr_scan_at finds one operand, its
 * parentheses and the operator after it, using the two helpers below to step over quoted stretches
 * and nested pairs, and sets the operand's kind through expr_classify. expr_skip_argument,
 * expr_text_spans and expr_nth repeat that scan, each pass starting where the last token's next
 * points. Each of them stops when an operand is followed by no operator, which marks the end of
 * one argument.
 */
#include "expr/language/scanner.h"

#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/search.h"
#include "expr/language/fields.h"
#include "expr/language/functions.h"

namespace vtl::expr {

namespace {

constexpr char kOpenParen = '(';
constexpr char kCloseParen = ')';
constexpr char kFieldBrace = '{';
constexpr signed char kFirstLetter = 'A';

bool is_separator(char c) { return c == ';' || c == ','; }

// The first delimiter at or after `from`, skipping quoted stretches; n when
// there is none (an unterminated quote hides the rest).
std::uint16_t find_delimiter(const char* p, std::uint16_t from, std::uint16_t n) {
    for (std::uint32_t i = from; i < n; ++i) {
        const char c = p[i];
        if (is_delimiter(c)) return static_cast<std::uint16_t>(i);
        // A quote moves i to its closing twin, so in 'a;b';c scanned from 0 the first ';' found is
        // at 5, not 2.
        if (core::is_quote_char(c)) {
            std::uint32_t j = i + 1;
            while (j < n && p[j] != c) ++j;
            if (j >= n) return n;
            i = j;
        }
    }
    return n;
}

// The matching ")" of the "(" at `open`, counting nested pairs and skipping
// quoted stretches; n when it has none.
std::uint16_t find_matching(const char* p, std::uint16_t open, std::uint16_t n) {
    int depth = 0;
    // The scan starts on the "(" itself, so depth is 1 just after it; for "(a(b))" from 0 the
    // depth goes 1, 2, 1, 0 and 5 is returned.
    for (std::uint32_t i = open; i < n; ++i) {
        const char c = p[i];
        if (c == kOpenParen) {
            ++depth;
        } else if (c == kCloseParen) {
            if (--depth == 0) return static_cast<std::uint16_t>(i);
        } else if (core::is_quote_char(c)) {
            std::uint32_t j = i + 1;
            while (j < n && p[j] != c) ++j;
            if (j >= n) return n;
            i = j;
        }
    }
    return n;
}

}  // namespace

std::uint16_t expr_classify(StrVal operand, bool at_paren, bool field_types) {
    if (operand.len == 0) return at_paren ? kind::kGroup : 0;
    const std::string_view s = operand.view();
    if (s.find_first_of("'\"") != std::string_view::npos) return kind::kText;
    if (s.find('$') != std::string_view::npos) return kind::kVariable | kind::kText;
    if (s.find('#') != std::string_view::npos) return kind::kVariable | kind::kNumberVar;
    if (s.find(kFieldBrace) != std::string_view::npos) {
        const FieldProvider* fields = expr_fields();
        if (field_types && fields != nullptr && fields->type_of != nullptr) {
            const char type = fields->type_of(operand);
            if (type != 0 && kTextFieldTypes.find(type) != std::string_view::npos) return kind::kField | kind::kText;
        }
        return kind::kField;
    }
    if (s.find(kOpenParen) != std::string_view::npos) return kind::kElement;
    // Reached only when there is no quote, "$", "#", "{" or "(": "x1" gives 2 and "12.5" gives 0.
    return static_cast<signed char>(s[0]) < kFirstLetter ? 0 : kind::kVariable;
}

ExprToken expr_scan_at(StrVal text, std::uint16_t from, ScanMode mode) {
    ExprToken t;
    t.text = text;
    const char* p = text.ptr;
    // A value that is not text scans as empty, and clamping `from` keeps every position within
    // 0..n.
    const std::uint16_t n = text.is_text() ? text.len : 0;
    if (from > n) from = n;
    t.start = from;
    std::uint16_t d = find_delimiter(p, from, n);
    t.length = static_cast<std::uint16_t>(d - from);
    std::uint16_t call_flag = 0;
    // For "f(1)+2": d is 1, the matching ")" at 3 gives inner 1, and the next delimiter after it,
    // at 4, becomes the operand's end.
    if (d < n && p[d] == kOpenParen) {
        if (mode.lookup_functions && t.length != 0) t.function = static_cast<std::int16_t>(func_lookup(t.name()));
        // Without function lookup, or with an empty name, function stays 0 and the flag is
        // kElement.
        call_flag = t.function != 0 ? kind::kCall : kind::kElement;
        const std::uint16_t close = find_matching(p, d, n);
        t.inner = static_cast<std::uint16_t>(close - d - 1);
        // With no matching ")", inner runs to the end of the text and the operand takes all of it.
        d = close < n ? find_delimiter(p, static_cast<std::uint16_t>(close + 1), n) : n;
    }
    t.end = d;
    if (d >= n) {
        t.next = n;
    } else if (is_separator(p[d])) {
        t.next = static_cast<std::uint16_t>(d + 1);
    } else {
        // Two bytes are read only when the next byte is a second byte, so "==" is looked up whole.
        // For "!=" the pair spells nothing in the table, so op stays None while next still moves
        // past both bytes.
        const std::uint16_t bytes = d + 1 < n && is_second_byte(p[d + 1]) ? 2 : 1;
        t.op = op_from_text(std::string_view(p + d, bytes));
        t.prec = static_cast<std::int16_t>(op_precedence(t.op));
        t.next = static_cast<std::uint16_t>(d + bytes);
    }
    // Tested at the operand's first byte, so only a "(" with nothing before it can give the group
    // kind.
    const bool at_paren = from < n && p[from] == kOpenParen;
    t.kind = static_cast<std::uint16_t>(expr_classify(t.name(), at_paren, mode.field_types) | call_flag);
    return t;
}

ExprToken expr_scan(const ExprToken& previous) { return expr_scan_at(previous.text, previous.next); }

ExprToken expr_skip_argument(const ExprToken& token) {
    ExprToken t = token;
    while (t.op != Op::None && t.next < t.text.len) t = expr_scan(t);
    if (t.op != Op::None) {
        // An operator at the very end: the empty operand after it ends the argument.
        t = expr_scan(t);
    }
    return t;
}

ArgSpans expr_text_spans(StrVal inner) {
    ArgSpans spans;
    const ScanMode plain{false, false};
    std::uint16_t at = 0;
    // For "a+b,c" the spans are {0,3} and {4,1}. A trailing "," adds no empty argument, because
    // the loop ends once at reaches len. An empty inner text gives count 0.
    while (inner.is_text() && at < inner.len) {
        ExprToken t = expr_scan_at(inner, at, plain);
        while (t.op != Op::None) t = expr_scan_at(inner, t.next, plain);
        // count goes on past kMaxArgs, while spans are kept only for the first kMaxArgs arguments.
        if (spans.count < kMaxArgs) spans.spans[spans.count] = ArgSpan{at, static_cast<std::uint16_t>(t.end - at)};
        ++spans.count;
        at = t.next;
    }
    return spans;
}

ArgSpans expr_argument_spans(const ExprToken& call) { return expr_text_spans(call.inner_text()); }


StrVal expr_nth(StrVal text, int n) {
    if (!text.is_text() || n < 1) return core::strval_empty();
    const ScanMode plain{false, false};
    std::uint16_t at = 0;
    // k == 1 lets an empty text still yield its one empty expression for n = 1. For "a,b+c" and n
    // = 2, the second pass starts at 2, follows "+" to c and returns "b+c". An n past the last
    // expression breaks out and gives the empty text.
    for (int k = 1; at < text.len || k == 1; ++k) {
        ExprToken t = expr_scan_at(text, at, plain);
        while (t.op != Op::None) t = expr_scan_at(text, t.next, plain);
        if (k == n) return StrVal{text.ptr + at, static_cast<std::uint16_t>(t.end - at)};
        if (t.next >= text.len) break;
        at = t.next;
    }
    return core::strval_empty();
}

}  // namespace vtl::expr
