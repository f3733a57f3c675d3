// Fonts fitted to the registered character cell.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "platform/qt/qt_fonts.h"
#include "qt_app.h"

namespace {

using vtl::platform::qt::qt_cell_font;

struct Cell {
    const char* face;
    int height;
    int width;
    bool bold;
};

TEST(QtFonts, AnyFaceGivesAFixedPitchFontInsideTheCell) {
    vtl::test::qt_test_app();
    const Cell cells[] = {
        {"Lucida Console", 24, 12, false},
        {"Courier New", 21, 11, true},
        {"No Such Face At All", 16, 8, false},
        {"DejaVu Sans", 18, 9, false},      // proportional: a fixed-pitch face stands in
    };
    for (const Cell& c : cells) {
        const QFont font = qt_cell_font(c.face, c.height, c.width, c.bold);
        const QFontMetrics m(font);
        SCOPED_TRACE(c.face);
        EXPECT_TRUE(QFontInfo(font).fixedPitch());
        EXPECT_EQ(m.horizontalAdvance(QLatin1Char('i')), m.horizontalAdvance(QLatin1Char('W')));
        EXPECT_LE(m.height(), c.height);
        EXPECT_LE(m.horizontalAdvance(QLatin1Char('W')), c.width - 1);
        EXPECT_GE(m.height(), c.height / 2);   // fitted, not merely small
        EXPECT_EQ(font.bold(), c.bold);
    }
}

}  // namespace
