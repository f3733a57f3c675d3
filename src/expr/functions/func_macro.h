// Bracket expansion: every "[...]" of a text replaced by its value, as
// MACRO$ does it and as window commands, procedure statements, titles,
// messages and reports use it. The innermost pair goes first: the first
// "]" and the last "[" before it. The value of the inner text is, with
// kMacroNames, the first non-empty value found for it as a name (in the
// parameters string, then among the command-line options, then in the
// process environment); otherwise, unless it ends in "%", its value as an
// expression (a number as its canonical text; the number 0, whose text is
// empty, as "0" unless kMacroKeepEmpty); an inner text ending in "%" stays
// as written. The value is trimmed unless kMacroNoTrim and quoted with
// kMacroQuote. Scanning goes on after the value, or over it again with
// kMacroRescan (a value that keeps bringing brackets stops the expansion
// with 129 after kMacroRescanMax rounds).
#pragma once

#include <cstdint>

#include "core/strval.h"

namespace vtl::expr {

namespace macro_flag {
inline constexpr int kPlain = 1;         // brackets found without regard to quotes
inline constexpr int kNoTrim = 2;        // values kept with their blanks
inline constexpr int kNames = 4;         // inner texts looked up as names first (implies 1 and 16)
inline constexpr int kEvaluate = 8;      // the expanded text, trimmed, is evaluated
inline constexpr int kKeepEmpty = 16;    // a number 0 stays the empty text
inline constexpr int kQuote = 32;        // values between single quotes...
inline constexpr int kDoubleQuote = 64;  // ...or double quotes
inline constexpr int kRescan = 128;      // inserted values are scanned again
inline constexpr int kEscapes = 256;     // at the end "\{" becomes "[" and "\}" becomes "]"
}  // namespace macro_flag

// Rounds of rescanning a value that brought new brackets, with kRescan.
inline constexpr int kMacroRescanMax = 64;

// The expanded text as an arena result at the caller's level, or the error
// value of the first failing evaluation (146 when the text would pass 65535
// bytes, 129 for endless rescanning, 163 for a value that holds both kinds
// of quote and must be quoted). With kEvaluate the result is the value of
// the expanded text, a number as its canonical text.
core::StrVal macro_expand(core::StrVal text, int flags, core::StrVal params);

}  // namespace vtl::expr
