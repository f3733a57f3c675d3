// Text and list functions: FN#SLEN, FN#PARM, FN$CHNG, FN$CHRS, FN$MIDS,
// FN$PARM, FN$TRIM and ENVELOP$.
#include <string>
#include <string_view>

#include "core/arena.h"
#include "core/lists.h"
#include "core/number_text.h"
#include "core/search.h"
#include "core/text_ops.h"
#include "expr/functions/func_library.h"
#include "expr/values/numbers.h"

namespace vtl::expr::fn {

namespace {

namespace err = core::err;

// Positions 1 to 3 are the trim modes, and 4 is FIT.
constexpr std::string_view kTrimModes = "LEFTTRIM,RIGHTRIM,BOTHTRIM,FIT";
constexpr int kTrimFit = 4;
constexpr std::string_view kChangeModes = "UCASE,LCASE,CLEAN,FILTER";
// None (0) means the pattern is no keyword and is replaced as text.
enum class Change : int { None = 0, Upper = 1, Lower = 2, Clean = 3, Filter = 4 };

constexpr int kWholeRest = -1;          // FN$MIDS: a count to the end; FN$PARM: no field
constexpr std::int64_t kDefaultSeparator = ',';
constexpr std::int64_t kDefaultEnvelope = '\'';
constexpr std::int64_t kByteMask = 0xFF;

// Clamps to ±0x7FFFFFFF before the narrowing to int.
int int_of(std::int64_t v) {
    if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
    if (v < -0x7FFFFFFF) return -0x7FFFFFFF;
    return static_cast<int>(v);
}

// Every run of blanks outside quotes becomes one blank.
ErrCode clean_blanks(StrVal text) {
    std::string out;
    out.reserve(text.len);
    // Holds the opening quote byte while inside quotes. Quoted bytes are copied unchanged until
    // the same byte closes the quote.
    char quote = 0;
    for (std::size_t i = 0; i < text.len; ++i) {
        const char c = text.ptr[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (core::is_quote_char(c)) {
            quote = c;
        } else if (c == ' ' && !out.empty() && out.back() == ' ' && i > 0 && text.ptr[i - 1] == ' ') {
            continue;
        }
        out += c;
    }
    return push_text(core::strval_of(out));
}

// "FILTER" with groups: group k of the replacement (g bytes from k x g)
// becomes byte k of `codes`, occurrences found without regard to quotes.
// Groups are taken while a byte of `codes` stands for them.
ErrCode filter_groups(StrVal text, StrVal groups, StrVal codes) {
    // The group size is the replacement length divided by the number of codes. For example, groups
    // "AABBCC" with codes "xyz" gives g = 2, and "AA"→x, "BB"→y, "CC"→z. Any leftover bytes are
    // ignored.
    if (codes.len == 0) return err::kSyntaxError;
    const std::size_t g = groups.len / codes.len;
    // A replacement shorter than the codes leaves no group size.
    if (g == 0) return err::kSyntaxError;
    StrVal current = text;
    for (std::size_t k = 0; k < codes.len && k * g < groups.len; ++k) {
        const StrVal group{groups.ptr + k * g, static_cast<std::uint16_t>(g)};
        const StrVal code{codes.ptr + k, 1};
        // Each group is replaced in the result of the one before, so a code byte put in earlier
        // can be matched by a later group.
        current = core::text_replace(current, group, code, true);
        if (ErrCode e = core::strval_error_of(current)) return e;
    }
    return push_text(current);
}

}  // namespace

ErrCode text_length(const FuncCall& call) {
    StrVal text;
    if (ErrCode e = expr_arg_text(call.args, 1, core::strval_empty(), &text)) return e;
    // The length in bytes.
    return push_integer(text.len);
}

ErrCode list_number(const FuncCall& call) {
    const ExprArgs& a = call.args;
    StrVal list;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &list)) return e;
    // One argument gives the number of fields in the list.
    if (a.count == 1) return push_integer(core::list_count(list, core::kListSeparator));
    if (a.count == 3) {
        Value third;
        if (ErrCode e = arg_any(a, 3, &third)) return e;
        if (!third.text) {
            // A number: the first "low-high" range of the list that holds the value.
            Value value;
            if (ErrCode e = arg_any(a, 2, &value)) return e;
            // A text value uses its leading integer. A number is divided by the unit with
            // rounding.
            const std::int64_t n = value.text ? core::text_leading_int(value.s) : num_div_rounded(value.n, num_unit());
            return push_integer(core::list_range_index(list, n));
        }
        StrVal word;
        if (ErrCode e = arg_as_text(a, 2, &word)) return e;
        const int at = core::list_index(list, word, core::kListSeparator);
        if (at == 0) return push_number(0);
        std::int64_t n = 0;
        // The number is taken from the third list's field at the same position. For example, list
        // "A,B,C", word "B" and third "10,20,30" give 20.
        if (ErrCode e = num_from_text(core::list_field(third.s, core::kListSeparator, at), &n)) return e;
        return push_number(n);
    }
    StrVal word;
    if (ErrCode e = arg_as_text(a, 2, &word)) return e;
    // Two arguments give the word's 1-based position, or 0 when it is absent.
    return push_integer(core::list_index(list, word, core::kListSeparator));
}

ErrCode text_change(const FuncCall& call) {
    const ExprArgs& a = call.args;
    Value fourth;
    if (ErrCode e = arg_any(a, 4, &fourth)) return e;
    StrVal replacement, pattern, text;
    if (ErrCode e = expr_arg_text(a, 3, core::strval_empty(), &replacement)) return e;
    if (ErrCode e = expr_arg_text(a, 2, core::strval_empty(), &pattern)) return e;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &text)) return e;
    // When the pattern is one of the keywords, it names an operation instead of a text to replace.
    switch (static_cast<Change>(core::list_index(core::strval_of(kChangeModes), pattern, ','))) {
        case Change::Upper: return push_text(core::text_upper(text));
        case Change::Lower: return push_text(core::text_lower(text));
        case Change::Clean: return clean_blanks(text);
        case Change::Filter:
            // Without a fourth argument, FILTER keeps only the bytes that appear in the third
            // argument.
            if (a.count < 4) return push_text(core::text_keep_chars(text, replacement.view()));
            // Groups need a text of codes; a number or an empty text leaves no group size.
            if (!fourth.text) return err::kSyntaxError;
            return filter_groups(text, replacement, fourth.s);
        case Change::None: break;
    }
    // A nonzero number as the fourth argument passes true, the flag filter_groups uses to find
    // occurrences without regard to quotes.
    const bool plain = a.count == 4 && !fourth.text && fourth.n != 0;
    return push_text(core::text_replace(text, pattern, replacement, plain));
}

ErrCode text_chars(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t count = 1;
    if (ErrCode e = expr_arg_int(a, 2, 1, &count)) return e;
    Value value;
    if (ErrCode e = arg_any(a, 1, &value)) return e;
    StrVal unit = value.s;
    char byte = 0;
    if (!value.text) {
        // A number gives the byte of its rounded whole value, low 8 bits only. For example, 65 and
        // 321 both give byte 65.
        byte = static_cast<char>(num_div_rounded(value.n, num_unit()) & kByteMask);
        unit = StrVal{&byte, 1};
    }
    // The count is capped at one more than kMaxText, so the int32 cast cannot overflow and a count
    // above the longest text stays above it.
    if (count > static_cast<std::int64_t>(core::kMaxText) + 1) count = static_cast<std::int64_t>(core::kMaxText) + 1;
    return push_text(core::text_repeat(unit, static_cast<std::int32_t>(count)));
}

ErrCode text_middle(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t count = kWholeRest, start = kWholeRest;
    if (ErrCode e = expr_arg_int(a, 3, kWholeRest, &count)) return e;
    if (ErrCode e = expr_arg_int(a, 2, kWholeRest, &start)) return e;
    StrVal text;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &text)) return e;
    // A start from 1 counts from the first byte, a negative one from the
    // end (-1 is the last byte); 0 reads as 1. A negative count is the rest.
    const std::int64_t len = text.len;
    // Example: on "ABCDE", start 2 with count 2 gives from 1 and "BC". Start -2 gives from 3, and
    // the default count then gives "DE". Start -9 gives -4, clamped to 0.
    std::int64_t from = start > 0 ? start - 1 : start < 0 ? len + start : 0;
    if (from < 0) from = 0;
    if (from > len) from = len;
    std::int64_t n = count < 0 ? len - from : count;
    // The count is clamped to the bytes left after from.
    if (n > len - from) n = len - from;
    return push_text(StrVal{text.ptr + from, static_cast<std::uint16_t>(n)});
}

ErrCode list_field_of(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t separator = kDefaultSeparator, field = kWholeRest;
    if (ErrCode e = expr_arg_int(a, 3, kDefaultSeparator, &separator)) return e;
    if (ErrCode e = expr_arg_int(a, 2, kWholeRest, &field)) return e;
    StrVal list;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &list)) return e;
    // Only the separator's low byte is used. The field number is clamped to int, and with no field
    // given -1 is passed.
    return push_text(core::list_field(list, static_cast<char>(separator & kByteMask), int_of(field)));
}

ErrCode text_trimmed(const FuncCall& call) {
    const ExprArgs& a = call.args;
    StrVal mode;
    if (ErrCode e = expr_arg_text(a, 2, core::strval_of("BOTHTRIM"), &mode)) return e;
    const int m = core::list_index(core::strval_of(kTrimModes), mode, ',');
    // A mode that is not in the list is refused.
    if (m == 0) return err::kSyntaxError;
    StrVal text;
    if (ErrCode e = arg_as_text(a, 1, &text)) return e;
    // FIT returns text_literal of the text in place of a trim.
    if (m == kTrimFit) return push_text(core::text_literal(text));
    // The first three modes are the trim flags 1, 2 and 3.
    return push_text(core::text_trim(text, m));
}

ErrCode envelope(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t open = kDefaultEnvelope;
    if (ErrCode e = expr_arg_int(a, 2, kDefaultEnvelope, &open)) return e;
    StrVal text;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &text)) return e;
    // The enclosing byte defaults to a single quote, and only its low 8 bits are used.
    return push_text(core::text_wrap(text, static_cast<char>(open & kByteMask)));
}

}  // namespace vtl::expr::fn
