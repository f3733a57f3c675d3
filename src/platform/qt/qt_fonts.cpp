#include "platform/qt/qt_fonts.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include "platform/qt/qt_text.h"

namespace vtl::platform::qt {

namespace {

// The glyph box the runtime asks for inside a cell: three pixels less in
// height, and a sixteenth of the width (at least one pixel) less in width,
// which leaves room between characters and lines.
int glyph_height(int cell_height) { return std::max(cell_height - 3, 1); }
int glyph_width(int cell_width) { return std::max(cell_width - std::max(cell_width / 16, 1), 1); }

QFont fixed_face(std::string_view face) {
    QFont font(qt_string(face));
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    font.setKerning(false);
    if (!QFontInfo(font).fixedPitch()) {
        QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fallback.setKerning(false);
        return fallback;
    }
    return font;
}

// A line of the font fits the cell's height, a character the glyph width.
bool fits(const QFont& font, int cell_height, int width) {
    const QFontMetrics m(font);
    return m.height() <= cell_height && m.horizontalAdvance(QLatin1Char('W')) <= width;
}

}  // namespace

QFont qt_cell_font(std::string_view face, int cell_height, int cell_width, bool bold) {
    QFont font = fixed_face(face);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    const int width = glyph_width(cell_width);
    // The largest pixel size, from the glyph height down, whose line and
    // character fit.
    int size = glyph_height(cell_height);
    font.setPixelSize(size);
    while (size > 1 && !fits(font, cell_height, width)) font.setPixelSize(--size);
    return font;
}

}  // namespace vtl::platform::qt
