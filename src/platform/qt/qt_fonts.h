// Fonts of the Qt backend. The screens hand over a character box (height
// and width in pixels, derived from the registered cell), a weight and a
// face name written for Windows ("Lucida Console"); here the face is
// resolved through fontconfig to the closest fixed-pitch face installed and
// sized so that one character fits the box. The cell alone sets the
// layout: the font is fitted to it, never the other way round.
#pragma once

#include <string_view>

#include <QFont>

namespace vtl::platform::qt {

// A fixed-pitch font whose lines are at most `height` pixels high and whose
// characters advance at most `width` pixels, bold when asked. The face is
// CP1252 text; a face that is not installed or not fixed-pitch gives the
// system's fixed-pitch face.
QFont qt_fitted_font(std::string_view face, int height, int width, bool bold);

}  // namespace vtl::platform::qt
