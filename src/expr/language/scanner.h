// The scanner of expression texts: finds one operand and the operator after
// it, classifies the operand, and walks the arguments of a call. Quoted
// stretches are skipped everywhere (an unterminated quote hides the rest of
// the text), so a separator or operator between quotes is plain text.
//
// How a text is cut: the first delimiter of "*/!%\xF7+-(;,:)=><&@|" ends the
// operand. A "(" makes the operand a call (a built-in function when the
// name before it is one, else an array element or application function) or,
// with nothing before it, a group; its matching ")" is found and scanning
// goes on to the next delimiter. ";" and "," end the operand with no
// operator. Anything else starts an operator of one or two bytes (two when
// the second is one of "=><&@|"); bytes that spell no operator ("!=", "=>",
// ":") end the operand with no operator, so the rest of the text is the next
// expression.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/language/token.h"

namespace vtl::expr {

// How a scan classifies what it finds.
struct ScanMode {
    bool lookup_functions = true;  // ask func_lookup for names before "("
    bool field_types = true;       // ask the field provider whether a field is a text (9) or not (8)
};

// The operand starting at `from` and the operator after it.
ExprToken expr_scan_at(StrVal text, std::uint16_t from, ScanMode mode = {});

// The kind of an operand's text (without the call flags): a quote anywhere
// gives 1; else "$" 3; else "#" 6; else "{" 8 (9 for a text field when
// asked); else 0 when the first byte, read as a signed byte, is below "A"
// (digits, ".", "-" and every byte from 0x80), otherwise 2. An empty operand
// is 64 when `at_paren`, else 0.
std::uint16_t expr_classify(StrVal operand, bool at_paren, bool field_types = true);

// The token for the next operand, scanning from the previous token's next.
ExprToken expr_scan(const ExprToken& previous);

// From an operand, the token of the last operand of its argument: the first
// one followed by no operator.
ExprToken expr_skip_argument(const ExprToken& token);

// The arguments of a call, unevaluated: each one's start and length inside
// the call's inner text (the separator excluded), and how many there are
// (only the first kMaxArgs are recorded).
struct ArgSpan {
    std::uint16_t start = 0;
    std::uint16_t length = 0;
};
struct ArgSpans {
    int count = 0;
    ArgSpan spans[kMaxArgs];
};
ArgSpans expr_argument_spans(const ExprToken& call);
ArgSpans expr_text_spans(StrVal inner);

// The text of the n-th (1-based) expression of a sequence: operands joined
// by operators, up to the next argument separator. The empty text when
// there is none. A view into `text`.
StrVal expr_nth(StrVal text, int n);

}  // namespace vtl::expr
