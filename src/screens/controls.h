// Controls of a form on the character grid, named by the numbers the
// screens find them by: 1999 + n the input control of field n, 4000 +
// row x cols + col the label at that cell, 3100 the "Ok" button, 3101 the
// key-number button, 3000 + a the toolbar button of maintenance action a,
// 1480 and 1481 the status texts, 1110 the progress window's "Cancelar",
// 3200 + i list view i. A control the platform refuses is 179 (170 for a
// list view or a progress bar).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/errcode.h"
#include "platform/window_layer.h"
#include "screens/screen_file.h"

namespace vtl::screens {

namespace control_id {
inline constexpr int kFirstField = 2000;   // field n is 1999 + n
inline constexpr int kToolbar = 3000;
inline constexpr int kOk = 3100;
inline constexpr int kKeyNumber = 3101;
inline constexpr int kGridPosition = 1480;
inline constexpr int kTitleMode = 1481;
inline constexpr int kProgressCancel = 1110;
inline constexpr int kListView = 3200;
inline constexpr int kLabels = 4000;
}  // namespace control_id

inline constexpr int field_control(int n) { return 1999 + n; }
int label_control(int row, int col);

// A label at row and column, right-aligned, as wide as its text.
core::ErrCode control_label(platform::WindowId window, int row, int col, std::string_view text);
// The input control of field n (1-based) of a screen file: an edit at the
// field's cell, as wide as its display width, limited to its input limit,
// echoing nothing for a password field (type P); a logical field (type L)
// is a check box when bit 16 of _AUXSTAT is set, checked for the text "1".
core::ErrCode control_field(platform::WindowId window, int n, const ScreenField& field, std::string_view text);
// A drop-down list of entries at row and column, `width` cells wide, with
// entry `selected` (0-based, -1 for none) chosen.
core::ErrCode control_dropdown(platform::WindowId window, int id, int row, int col, int width,
                               std::span<const std::string> entries, int selected);
// The "Ok" button on the row below the grid, centred.
core::ErrCode control_ok(platform::WindowId window, std::string_view caption);

}  // namespace vtl::screens
