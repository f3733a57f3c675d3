// Fonts of the Qt backend. The runtime registers a font as a character cell
// (height and width in pixels), a weight and a face name written for
// Windows ("Lucida Console"); here the face is resolved through fontconfig
// to the closest fixed-pitch face installed, and sized so that one character
// fits the cell. The cell alone sets the layout: the font is fitted to it,
// never the other way round.
#pragma once

#include <string_view>

#include <QFont>

namespace vtl::platform::qt {

// A fixed-pitch font whose characters fit a cell of cell_height by
// cell_width pixels, bold when asked. The face is CP1252 text; a face that
// is not installed or not fixed-pitch gives the system's fixed-pitch face.
QFont qt_cell_font(std::string_view face, int cell_height, int cell_width, bool bold);

}  // namespace vtl::platform::qt
