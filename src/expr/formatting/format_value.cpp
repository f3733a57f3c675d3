/*
 * Turns field values between their stored and display forms. fmt_store cleans typed text by type
 * (digits kept, dates parsed, logical letters looked up, numbers read with fmt_unformat) and hands
 * the result to fmt_fit_field, which fits it to the width. fmt_display goes the other way, to the
 * locale's separators, date styles and logical words. Every numeric path goes through
 * numeric_through_mask: a default mask written with "." and ",", filled with the given separators.
 * ScratchScope frees intermediate arena texts, and only the result is copied out; refusals are
 * raised as the pending error by fail.
 */
#include "expr/formatting/format_value.h"

#include <cstring>
#include <string_view>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/pending_error.h"
#include "core/text_ops.h"
#include "expr/formatting/compact_dates.h"
#include "expr/formatting/dates.h"
#include "expr/formatting/format_mask.h"
#include "expr/formatting/format_number.h"
#include "expr/formatting/locale.h"

namespace vtl::expr {

using core::StrVal;

namespace {

constexpr std::size_t kDateInSixLen = 6;   // YYYYMMDD kept as YYMMDD
// Everything else typed into a B or C field is dropped before fitting.
constexpr std::string_view kDigitsAndBlanks = "0123456789 ";

bool is_number_digit_type(char type) { return type >= '1' && type <= '9'; }

// N, the digits and every other character below "A".
bool is_numeric_type(char type) { return type == 'N' || static_cast<unsigned char>(type) < 'A'; }

// The letter whose default mask a numeric type uses.
char mask_type(char type) { return is_number_digit_type(type) ? type : 'N'; }

// The error is raised with an empty text as its value, and the caller passes on whatever
// err_raise_value returns.
StrVal fail(core::ErrCode code) {
    return core::err_raise_value(vtl::core::kRaiseIfFirst, core::Origin::FormatStrings, code, core::strval_empty());
}

// The text at the width: cut, or padded with blanks on the right (left
// aligned) or on the left (right aligned).
StrVal fit(std::string_view text, int width, bool right_aligned) {
    // A negative width means kNoWidth: the text is copied at its own length.
    if (width < 0) return core::arena_text(text);
    core::ScratchScope scope;
    // The buffer starts as blanks, so only the copied characters are written: "12" at width 5
    // gives "   12" right aligned and "12   " left aligned.
    char* out = core::arena_alloc_ptr(static_cast<std::uint32_t>(width), ' ');
    if (out == nullptr) return core::strval_error(core::err::kOutOfMemory);
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t n = text.size() < w ? text.size() : w;
    if (n != 0) std::memcpy(out + (right_aligned ? w - n : 0), text.data(), n);
    return scope.copy_out(StrVal{out, static_cast<std::uint16_t>(width)});
}

// The value through the default mask of a numeric type at a width, with the
// given separators; TooNarrow is reported, not hidden.
StrVal numeric_through_mask(char type, StrVal value, int width, const NumberStyle& style, MaskFit* result) {
    core::ScratchScope scope;
    // The mask is built plain, because fmt_number_mask_styled reads "." and "," in it. The
    // separators written out come from style, so fmt_display can show the locale's while storing
    // uses plain ones.
    const StrVal mask = fmt_default_mask(mask_type(type), width, true);
    if (!mask.is_text()) return mask;
    return scope.copy_out(fmt_number_mask_styled(mask, value, style, result));
}

// A trimmed number longer than an N or L field: rounded to the decimals that
// fit after its point.
StrVal fit_long_number(std::string_view number, int width) {
    const std::size_t dot = number.find('.');
    // With no point, the whole trimmed number is integer digits longer than the width. A point
    // past the width means the integer part alone overflows. Both are refused, never cut.
    if (dot == std::string_view::npos || dot > static_cast<std::size_t>(width)) return fail(core::err::kDataOutBound);
    const std::size_t decimals = static_cast<std::size_t>(width) - dot;
    // For "123.456" at width 5, dot is 3 and decimals 2, so type '2' gives the mask "##.##". The
    // number mask shifts that to "###.#" for the three integer digits, which yields "123.5".
    const char type = decimals == 0 ? 'N' : decimals > 9 ? '9' : static_cast<char>('0' + decimals);
    MaskFit result = MaskFit::Fits;
    core::ScratchScope scope;
    const StrVal shown = numeric_through_mask(type, core::strval_of(number), width, number_style(true), &result);
    // Rounding can add an integer digit, so the mask may still prove too narrow; that is refused
    // as well.
    if (result == MaskFit::TooNarrow) return fail(core::err::kDataOutBound);
    return scope.copy_out(shown);
}

StrVal display_logical(StrVal stored, int width) {
    const std::string_view s = stored.view();
    const char c = s.empty() ? ' ' : s[0];
    // An empty stored value reads as blank, "1" as yes and any other first character as no.
    const Logical which = c == ' ' ? Logical::Blank : c == '1' ? Logical::Yes : Logical::No;
    const std::string_view word = locale_current().logical_words[static_cast<int>(which)];
    // The word is padded, never cut: it is what the person reads.
    if (width < 0 || word.size() >= static_cast<std::size_t>(width)) return core::arena_text(word);
    return fit(word, width, false);
}

StrVal display_date(char type, StrVal stored, int width) {
    // A compact date is shown as the eight digits it reads back as.
    ExpandedDate expanded{};
    // Compactness is judged by the stored length, and the unpacked eight digits replace the stored
    // text.
    if (compact_date_applies(type, stored.len)) {
        expanded = compact_date_unpack(stored.view());
        stored = core::strval_of(date_view(expanded));
    }
    const bool empty = core::text_trim(stored, core::kTrimBoth).len == 0;
    // Only the two style widths are formatted; any other width gives blanks, and a negative width
    // gives the empty text. An empty D still goes to date_format with an empty value.
    if ((type == 'F' && empty) || (width != kShortDateWidth && width != kLongDateWidth))
        return fit({}, width < 0 ? 0 : width, false);
    const int style = width == kShortDateWidth ? date_style::kShort : date_style::kLong;
    return date_format(empty ? core::strval_empty() : stored, style);
}

StrVal store_digits(char type, StrVal typed, int width) {
    core::ScratchScope scope;
    StrVal kept = core::text_keep_chars(typed, kDigitsAndBlanks);
    if (!kept.is_text()) return kept;
    if (type == 'C') {
        const StrVal used = core::text_trim(kept, core::kTrimTrailing);
        // Only blanks before the last kept character become "0": " 1 2 " becomes "0102", then it
        // is padded on the right. A value of only blanks stays as it is.
        if (used.len != 0) kept = core::text_replace_chars(used, " ", "0");
        if (!kept.is_text()) return kept;
    }
    return scope.copy_out(fmt_fit_field(type, kept, width));
}

StrVal store_logical(StrVal typed, int width) {
    const std::string_view t = typed.view();
    char stored = kLogicalStored[static_cast<int>(Logical::Blank)];
    if (!t.empty()) {
        // The letters' positions follow the order blank, no, yes. A letter that is missing gives
        // npos, and one past kLogicalCount is also ignored, so both store blank.
        const std::size_t at = locale_current().logical_letters.find(core::char_upper(t[0]));
        if (at < static_cast<std::size_t>(kLogicalCount)) stored = kLogicalStored[at];
    }
    return fmt_fit_field('L', core::strval_make(&stored, 1), width);
}

StrVal store_date(char type, StrVal typed, int width) {
    // A D field is clamped to eight characters before fitting.
    if (type == 'D' && width > kDateStoreWidth) width = kDateStoreWidth;
    core::ScratchScope scope;
    if (type == 'F' && core::text_trim(typed, core::kTrimBoth).len == 0)
        return scope.copy_out(fit({}, width < 0 ? kDateStoreWidth : width, false));
    const StrVal date = date_parse(typed);
    if (!date.is_text()) return date;
    return scope.copy_out(fmt_fit_field(type, date, width));
}

StrVal store_number(char type, StrVal typed, int width) {
    core::ScratchScope scope;
    const StrVal number = fmt_unformat(typed);
    // With no width, the unformatted number text is stored as it is.
    if (!number.is_text() || width < 0) return scope.copy_out(number);
    MaskFit result = MaskFit::Fits;
    // For "0012.50" in a type '2' field of width 6, the number is "12.50" and the mask "###.##",
    // so the stored text is " 12.50".
    const StrVal shown = numeric_through_mask(type, number, width, number_style(true), &result);
    if (result == MaskFit::TooNarrow) return fail(core::err::kFormatFailure);
    return scope.copy_out(shown);
}

}  // namespace

StrVal fmt_fit_field(char type, StrVal text, int width) {
    if (!text.is_text()) return text;
    if (width < 0) return core::arena_text(text.view());
    const std::string_view t = text.view();
    switch (type) {
        case 'A':
        case 'B':
        case 'C':
        case 'P': return fit(t, width, false);
        case 'F':
            // An F field packs into the compact date only when compact_date_applies accepts this
            // width. A date that cannot be packed is refused.
            if (compact_date_applies(type, width)) {
                CompactDate packed;
                if (!compact_date_pack(t, packed)) return fail(core::err::kDataOutBound);
                return core::arena_text(date_view(packed));
            }
            [[fallthrough]];
        case 'D':
            if (t.size() == kDateTextLen && width == static_cast<int>(kDateInSixLen))
                return core::arena_text(t.substr(kDateTextLen - kDateInSixLen));
            return fit(t, width, false);
        case 'N':
        case 'L': {
            const std::string_view trimmed = core::text_trim(text, core::kTrimBoth).view();
            // Trimming first means a stored blank logical " " becomes an all-blank field, and "1"
            // at width 3 becomes "  1".
            if (trimmed.size() <= static_cast<std::size_t>(width)) return fit(trimmed, width, true);
            return fit_long_number(trimmed, width);
        }
        default:
            if (is_number_digit_type(type)) {
                MaskFit result = MaskFit::Fits;
                core::ScratchScope scope;
                const StrVal shown = numeric_through_mask(type, text, width, number_style(true), &result);
                if (result == MaskFit::TooNarrow) return fail(core::err::kFormatFailure);
                return scope.copy_out(shown);
            }
            // Letters with no rule store blanks at the width.
            return fit({}, width, false);
    }
}

StrVal fmt_display(char type, StrVal stored, int width) {
    if (!stored.is_text()) return stored;
    if (is_numeric_type(type)) {
        const StrVal trimmed = core::text_trim(stored, core::kTrimBoth);
        // With no width, the mask is as long as the stored text. A null fit means a mask too
        // narrow shows kOverflowFill, with no error.
        return numeric_through_mask(type, trimmed, width < 0 ? stored.len : width, number_style(false), nullptr);
    }
    switch (type) {
        case 'D':
        case 'F': return display_date(type, stored, width);
        case 'L': return display_logical(stored, width);
        default: return fit(stored.view(), width, false);
    }
}

StrVal fmt_store(char type, StrVal typed, int width) {
    if (!typed.is_text()) return typed;
    // Numeric types are tested first, so N, the digits and characters below "A" never reach the
    // switch.
    if (is_numeric_type(type)) return store_number(type, typed, width);
    switch (type) {
        case 'B':
        case 'C': return store_digits(type, typed, width);
        case 'D':
        case 'F': return store_date(type, typed, width);
        case 'L': return store_logical(typed, width);
        default: return fmt_fit_field(type, typed, width);
    }
}

}  // namespace vtl::expr
