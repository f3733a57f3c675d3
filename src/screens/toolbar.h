// The toolbar and the status row of maintenance and document windows.
// Toolbar buttons stand in one row at the top (y = 2), each as wide as the
// window divided by their number, the row centred; with a vertical bar they
// are 60 pixels wide and stack downward. Each gets the command id 3000 +
// its maintenance action and its caption (with image buttons, the caption
// names the image file shown). A window with a toolbar is made at least
// toolbar_min_cols() wide, so that every caption fits its button. The status row on the bottom line holds, by
// option bits: 0x10 the 60-pixel key-number button (3101), 0x20 a 7-cell
// text (1480), 0x40 a text filling the rest (1481).
#pragma once

#include <span>
#include <string>

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::screens {

namespace status_option {
inline constexpr int kKeyButton = 0x10;
inline constexpr int kPosition = 0x20;
inline constexpr int kTitle = 0x40;
}  // namespace status_option

inline constexpr int kVerticalButtonWidth = 60;
inline constexpr int kToolbarTop = 2;
inline constexpr int kPositionCells = 7;
// What a toolbar may ask of its window's width at most, in cells.
inline constexpr int kMaxToolbarCols = 160;

// The columns a horizontal toolbar of these captions needs: as many buttons
// as captions, each as wide as the widest caption and one cell of frame,
// at most kMaxToolbarCols.
int toolbar_min_cols(std::span<const std::string> captions);

core::ErrCode toolbar_create(platform::WindowId window, std::span<const int> actions,
                             std::span<const std::string> captions, bool vertical, bool images);
core::ErrCode status_row_create(platform::WindowId window, int options, std::string_view key_text);

}  // namespace vtl::screens
