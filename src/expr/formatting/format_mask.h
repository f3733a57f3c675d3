// Masks: the formatting behind FN$MASK and every field shown on a form or a
// report. A mask is numeric or text by its first special character (a
// backslash, "?", "#" or "0", quotes respected): text masks take the value's
// characters at "\" (and "?") and copy everything else; numeric masks are
// those of format_number.h. Also here: the default mask of a field type and
// width, and the mask a field's type and width name. Results are arena texts
// at the caller's level; an error value given as input passes through.
#pragma once

#include <string_view>

#include "core/strval.h"

namespace vtl::expr {

// fmt_mask flags.
inline constexpr int kMaskText = 0;            // always a text mask
inline constexpr int kMaskNumericPlain = 1;    // always numeric, "." and ","
inline constexpr int kMaskAuto = 255;          // numeric with the locale's separators when the value looks numeric

// The characters that mark a mask's kind, in no order: the first one found
// decides.
inline constexpr std::string_view kMaskKinds = "\\?#0";

// Characters of a value that may be formatted as a number.
inline constexpr std::string_view kNumericLooking = ".-1234567890,D ";

// Type letters with a default mask, position by position with its character.
inline constexpr std::string_view kDefaultMaskTypes = "ABDLNN123456789";
inline constexpr std::string_view kDefaultMaskChars = "\\\\\\\\###########";

// The mask itself when it has no special character; numeric formatting when
// flags is 1, or when flags is not 0, the kind is "#" or "0" and the value
// holds only kNumericLooking characters; otherwise text formatting with the
// kind as mode, except that a "#" or "0" mask without "\" or "?" gives the
// mask itself.
core::StrVal fmt_mask(core::StrVal mask, core::StrVal value, int flags);

// Text formatting. Blanks between two backslashes first become backslashes
// ("\  \" is four value positions). Each "\" takes the value's next
// character; "?" does the same in the modes "\" and "#", and in the modes
// "?" and "0" takes the value's character at its own position; a value used
// up gives blanks. The result has the mask's length.
core::StrVal fmt_text_mask(core::StrVal mask, core::StrVal value, char mode);

// The default mask of a type letter and width: A, B, D and L give width
// backslashes, N and the digits width "#"; a digit k puts the decimal point
// at position width - (k + 1) when that lies in the mask ("." when plain,
// else the locale's decimal separator: a template for people, not a mask for
// fmt_number_mask). Any other letter gives the empty mask.
core::StrVal fmt_default_mask(char type, int width, bool plain);

// The mask of a field's type and width: a type letter and a width ("N10",
// "27") give the default mask; anything starting with "\", "#" or "0" is a
// mask, in which ",." followed by a count n of decimals (not at the start)
// is rewritten in place: "###,##0,.2" becomes "###,##0.00". When the mask
// parameters (0, 10) are set, n picks their field n + 1, whose integer is
// the count instead.
core::StrVal fmt_mask_of_field(core::StrVal field);

}  // namespace vtl::expr
