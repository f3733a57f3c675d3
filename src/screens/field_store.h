// The store engine: putting a text into a field of a window state, and
// recomputing fields from their sources.
//
// A store converts the text by the field's type letter and width (unless
// the store is raw and the field keeps raw stores), cuts trailing blanks
// (except for an optional date, F), shows the display form in the control,
// writes the stored form into the screen buffer, writes it through into
// the main file's record for a field bound there (unless the record's own
// text already reads as that value: it is kept), runs the field's
// statement and recomputes its refresh list, and the refresh lists of the
// fields recomputed, each field once per store. A statement already
// running is never started again by the stores it causes.
//
// Recomputing a field with a flag word takes its text from: the saved copy
// (0x200); the record field, for a field bound to the current record file
// (0x002); its ASSIGN$ (0x004, computed fields); the record field of a
// field bound to another file (unless 0x001); else the empty text. Flag
// word 0 keeps the current text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errcode.h"
#include "screens/screen_def.h"

namespace vtl::screens {

namespace store_flag {
inline constexpr std::uint16_t kRaw = 0x001;
inline constexpr std::uint16_t kControl = 0x002;     // show it in the control
inline constexpr std::uint16_t kBuffer = 0x004;      // write the screen buffer
inline constexpr std::uint16_t kForce = 0x008;       // even when the text is the same
inline constexpr std::uint16_t kWriteThrough = 0x010;
inline constexpr std::uint16_t kStatement = 0x020;
inline constexpr std::uint16_t kRefresh = 0x040;
// A typed value: all of the above but raw and force.
inline constexpr std::uint16_t kTyped = 118;
}  // namespace store_flag

namespace recompute_flag {
inline constexpr std::uint16_t kKeep = 0x000;
inline constexpr std::uint16_t kClear = 0x001;
inline constexpr std::uint16_t kRecord = 0x002;
inline constexpr std::uint16_t kAssign = 0x004;
inline constexpr std::uint16_t kSaved = 0x200;
}  // namespace recompute_flag

// The field's current text (the buffer's, trailing blanks cut except for F).
std::string field_text(const ScreenState& state, int field);
// The text as a program reads it: numbers of the numeric class normalised
// (leading blanks cut, empty as "0").
std::string field_value_text(const ScreenState& state, int field);

core::ErrCode field_store(int state, int field, std::string_view text, std::uint16_t flags);
core::ErrCode field_recompute(int state, int field, std::uint16_t flags);
// Every field in order.
core::ErrCode fields_recompute_all(int state, std::uint16_t flags);

// The field's ALARM$: 0 when it passes (or has none), 126 with the alarm's
// text, or the code an entry gives (2 and up).
core::ErrCode field_check(int state, int field);
// One validation entry as ALARM$ reads it: a condition, optionally after a
// quoted text that becomes the error text; 1 passes (0 answered), 0 fails
// with 126, 2 and up is that code; an empty entry passes.
core::ErrCode alarm_check(std::string_view entry);

// The fields' stored texts, each quoted ("'" unless it holds one), joined
// with ",".
std::string fields_value_list(const ScreenState& state);
std::string quote_value(std::string_view value);

}  // namespace vtl::screens
