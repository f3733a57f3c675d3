// Fonts fitted to the character box the screens derive from the cell.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "platform/qt/qt_fonts.h"
#include "qt_app.h"

namespace {

using vtl::platform::qt::qt_fitted_font;

struct Box {
    const char* face;
    int height;
    int width;
    bool bold;
};

TEST(QtFonts, AnyFaceGivesAFixedPitchFontInsideTheBox) {
    vtl::test::qt_test_app();
    const Box boxes[] = {
        {"Lucida Console", 21, 11, false},   // the 24 x 12 cell
        {"Courier New", 17, 9, true},
        {"No Such Face At All", 13, 7, false},
        {"DejaVu Sans", 15, 8, false},       // proportional: a fixed-pitch face stands in
    };
    for (const Box& c : boxes) {
        const QFont font = qt_fitted_font(c.face, c.height, c.width, c.bold);
        const QFontMetrics m(font);
        SCOPED_TRACE(c.face);
        EXPECT_TRUE(QFontInfo(font).fixedPitch());
        EXPECT_EQ(m.horizontalAdvance(QLatin1Char('i')), m.horizontalAdvance(QLatin1Char('W')));
        EXPECT_LE(m.height(), c.height);
        EXPECT_LE(m.horizontalAdvance(QLatin1Char('W')), c.width);
        EXPECT_GE(m.height(), c.height / 2);   // fitted, not merely small
        EXPECT_EQ(font.bold(), c.bold);
    }
}

}  // namespace
