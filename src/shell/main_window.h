// The main window: the caption line over the default grid, the menu bar,
// the program's logo and the handler of its actions (16 a menu item, 17
// the close box, 19 F1). A menu item runs its window command; a failure is
// shown and the window stays. Closing asks for confirmation (message 0033)
// unless _AUXSTAT has bit 32 or an action script has run out (no one is
// left to answer); with more than one window or screen open it only warns
// (message 0032) and stays.
#pragma once

#include <string_view>

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::shell {

// The logo's control, and the file drawn in its place when it cannot be.
inline constexpr platform::ControlId kLogoControl = 1000;
inline constexpr std::string_view kPartnerLogo = "logo_partner.bmp";
// The logo keeps 3 pixels from the client area's edges.
inline constexpr int kLogoInset = 3;

// Where the logo stands in a client area of that size: at its own size,
// centred, or made smaller with its proportions kept when the area is.
platform::PixelRect logo_place(int client_width, int client_height);

// The main window's grid from the menu name's comma fields after the
// first: "P0MENU,100,30" asks for 100 columns and 30 rows; a field that is
// empty or no number keeps the grid as it is (80 by 24 unless set).
void main_grid_setup(std::string_view menu);

// Opens the main window with the menu's bar (the menu is the name's first
// comma field, its grid the others); 0xFFFF when the window could
// not be created. A menu that failed to build is shown; the window opens
// with what was built.
core::ErrCode main_window_open(std::string_view menu, platform::WindowId* window);

// Draws the logo from the bytes of a BMP, else the partner logo from the
// definitions folder; false when neither could be drawn.
bool main_logo_draw(platform::WindowId window, const std::string& bitmap);

// The main window's action handler (a window runtime's).
core::ErrCode main_action(int runtime, int action);

// 1 to close the program, 0 to stay.
int close_request();

// Frees the main window's runtime once it has gone.
void main_window_forget();

}  // namespace vtl::shell
