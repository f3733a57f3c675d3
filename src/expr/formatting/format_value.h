// Field values between their stored and displayed forms, by type letter and
// width: numbers through the type's default mask, dates through their
// display styles, logicals through the locale's letters and words, and
// texts cut or padded to the width. Results are arena texts at the caller's
// level; an error value given as input passes through.
//
// Type letters: A text, B digits and blanks, C like B with blanks made
// zeros, P password text, D date, F optional date, L logical, N integer,
// 1 to 9 a number with that many decimals; characters below "A" count as N.
#pragma once

#include "core/strval.h"

namespace vtl::expr {

// A width of kNoWidth leaves the text at its own length.
inline constexpr int kNoWidth = -1;

// Stored logical values for blank, no and yes.
inline constexpr char kLogicalStored[] = {' ', '0', '1'};

// A date field never stores more than a date text.
inline constexpr int kDateStoreWidth = 8;
// Widths of the two date display styles.
inline constexpr int kShortDateWidth = 8;
inline constexpr int kLongDateWidth = 10;

// The text cut or padded to a field's width by the field rules: A, B, C and
// P left-aligned; D and F the same, except that a date text of eight
// characters in a field of six keeps its last six (an F field of six while
// _COMPAT bit 4 is set holds the compact date of compact_dates.h instead,
// 168 for a year outside 1900 to 2099); N and L trimmed and
// right-aligned, a longer number rounded into the width with the decimals
// that fit; 1 to 9 through the type's default mask; V and unknown letters
// store blanks. A number whose integer part does not fit is refused, never
// cut: the error value 168 (N, L) or 152 (1 to 9), raised as the pending
// error.
core::StrVal fmt_fit_field(char type, core::StrVal text, int width);

// The display form: numbers through the type's default mask with the
// locale's separators (a mask too narrow shows "*"); D and F in style 1 for
// width 8 and style 2 for width 10, blanks for other widths or an empty F,
// today for an empty D (unless _AUXSTAT bit 64), a compact F date (six
// characters while _COMPAT bit 4 is set) as the date it stands for; L the
// locale's word for the stored " ", "0" or "1" (anything else reads as no),
// padded to the width; any other letter the text cut or padded to the width.
core::StrVal fmt_display(char type, core::StrVal stored, int width);

// The stored form of a typed value: B and C keep digits and blanks (for C,
// blanks before the last digit become "0"); D and F go through date_parse
// (an empty F stays blank); L stores " ", "0" or "1" by the locale's letters
// (anything else stores " "); N and 1 to 9 are read with fmt_unformat and
// formatted with the type's default mask and plain separators, failing with
// 152 (FORMATFAILURE) when the number does not fit the width; then the text
// is fitted to the width (fmt_fit_field).
core::StrVal fmt_store(char type, core::StrVal typed, int width);

}  // namespace vtl::expr
