/*
 * Builds the fixed-pitch font for one character box. fixed_face asks for the named face with
 * kerning off and falls back to the system's fixed font when Qt's match is not fixed-pitch.
 * qt_fitted_font then lowers the pixel size from the box height until fits accepts both the line
 * height and the advance of 'W'.
 */
#include "platform/qt/qt_fonts.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include "platform/qt/qt_text.h"

namespace vtl::platform::qt {

namespace {

QFont fixed_face(std::string_view face) {
    QFont font(qt_string(face));
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    font.setKerning(false);
    // QFontInfo reports the font Qt actually matched, so a face that is not installed shows up
    // here as a match that is not fixed-pitch.
    if (!QFontInfo(font).fixedPitch()) {
        QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fallback.setKerning(false);
        return fallback;
    }
    return font;
}

bool fits(const QFont& font, int height, int width) {
    const QFontMetrics m(font);
    return m.height() <= height && m.horizontalAdvance(QLatin1Char('W')) <= width;
}

}  // namespace

QFont qt_fitted_font(std::string_view face, int height, int width, bool bold) {
    QFont font = fixed_face(face);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // The largest pixel size, from the box's height down, whose line and
    // character fit.
    int size = std::max(height, 1);
    font.setPixelSize(size);
    while (size > 1 && !fits(font, height, width)) font.setPixelSize(--size);
    return font;
}

}  // namespace vtl::platform::qt
