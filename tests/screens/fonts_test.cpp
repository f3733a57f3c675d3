// The font table, QVFONT.PPN and the grid's pixels.
#include <fstream>
#include <string>

#include "platform/headless.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens_fixture.h"
#include "platform/temp_folder.h"

namespace vtl::screens {
namespace {

// Fixture with a temporary folder; write_fonts puts a font file there and points the definitions
// folder at it, so a later fonts_load reads that file.
class Fonts : public test::ScreensTest {
protected:
    void write_fonts(const std::string& text) {
        // Binary mode writes the text byte for byte, so the "\r\n" endings some tests use reach
        // the parser unchanged.
        std::ofstream(dir.os("QVFONT.PPN"), std::ios::binary) << text;
        definitions(dir.path());
    }
    test::TempFolder dir;
};

// Five registrations succeed and bring the count to six, so the table starts with one entry; the
// seventh font is refused. The cell height stays 24 although no registered font is that tall.
TEST_F(Fonts, ASeventhRegistrationIsIgnored) {
    for (int i = 2; i <= 6; ++i) EXPECT_TRUE(font_register(10 + i, 6, 0, "F" + std::to_string(i)));
    EXPECT_FALSE(font_register(30, 15, 1, "Seventh"));
    EXPECT_EQ(font_count(), 6);
    EXPECT_EQ(font_at(5).face_name(), "F6");
    EXPECT_EQ(font_cell_height(), 24);
}

// In all three cases the platform height is the cell height less 3 (24→21, 16→13, 40→37); the
// widths come out just under the cell width (12→11, 8→7, 32→30); the weight passes through.
TEST_F(Fonts, ThePlatformFontIsDerivedFromTheCell) {
    const std::pair<FontEntry, std::pair<int, int>> cases[] = {
        {{24, 12, 400, "x"}, {21, 11}}, {{16, 8, 400, "x"}, {13, 7}}, {{40, 32, 700, "x"}, {37, 30}},
    };
    for (const auto& [entry, size] : cases) {
        const platform::FontDef f = font_platform(entry);
        EXPECT_EQ(f.height, size.first);
        EXPECT_EQ(f.width, size.second);
        EXPECT_EQ(f.weight, entry.weight);
    }
    // A 40-letter face name is cut to 31 characters, and the third argument 1 gives weight 700.
    font_register(0, 0, 1, std::string(40, 'L'));
    EXPECT_EQ(font_at(1).face_name().size(), 31u);
    EXPECT_EQ(font_at(1).weight, 700);
}

TEST_F(Fonts, TheSharedFontFileGivesThreeFontsTheFirstInUse) {
    ASSERT_EQ(fonts_load(), 0);
    ASSERT_EQ(font_count(), 3);
    EXPECT_EQ(font_at(0).face_name(), "Lucida Console");
    EXPECT_EQ(font_at(1).height, 20);
    EXPECT_EQ(font_at(1).weight, 700);
    EXPECT_EQ(font_at(2).face_name(), "DejaVu Sans Mono");
    EXPECT_EQ(font_at(2).weight, 400);
}

// Skipped: height 3, width 1, height 256, the empty line and the non-numeric height. Kept: "bold"
// (weight 700, name cut to 31), then A, B, C, D, E. Heights 4 and 255 and widths 2 and 255 are
// accepted. G would be a seventh font and is dropped; the file's fonts replace the one already at
// index 0.
TEST_F(Fonts, LinesOutOfRangeAreSkippedAndSevenLinesKeepSix) {
    write_fonts("3;8;;Tiny\r\n20;1;;Narrow\r\n256;8;;Huge\r\n\r\nx;8;;Letters\r\n18;9;bold;" + std::string(40, 'F') +
                "\r\n4;2;;A\r\n255;255;;B\r\n5;5;;C\r\n6;6;;D\r\n7;7;;E\r\n8;8;;G\r\n");
    ASSERT_EQ(fonts_load(), 0);
    ASSERT_EQ(font_count(), 6);
    EXPECT_EQ(font_at(0).height, 18);
    EXPECT_EQ(font_at(0).weight, 700);
    EXPECT_EQ(font_at(0).face_name(), std::string(31, 'F'));
    EXPECT_EQ(font_at(1).height, 4);
    EXPECT_EQ(font_at(5).face_name(), "E");
}

// Height 2 is out of range, so no line is usable and the single existing font stays. With no font
// file in the folder, fonts_load() still returns 0; fonts_load(true) reports 164.
TEST_F(Fonts, WithNoUsableLineTheBuiltInFontStays) {
    write_fonts("2;8;;Tiny\n");
    ASSERT_EQ(fonts_load(), 0);
    EXPECT_EQ(font_count(), 1);
    EXPECT_EQ(font_at(0).face_name(), "Lucida Console");
    definitions(dir.path() + "/none");
    EXPECT_EQ(fonts_load(), 0);
    EXPECT_EQ(fonts_load(true), 164);
}

// With margins left 2, top 1, third 3 and spacing 50: geom_x(1) = (1+2-1)*12+1 = 25 and geom_y(5)
// = (5+1-1)*36+1 = 181. The client area is (60+2)*12 = 744 wide and (20+1+3)*36 = 864 high.
TEST_F(Fonts, CellsBecomePixelsByTheGridFormulas) {
    geom_set_override(60, 20);
    geom_set_margins(2, 1, 3, 50);
    // cw 12, ch 24, spacing 50%: a row is 36 pixels.
    EXPECT_EQ(geom_x(1), (1 + 2 - 1) * 12 + 1);
    EXPECT_EQ(geom_y(1), (1 + 1 - 1) * 24 * 150 / 100 + 1);
    EXPECT_EQ(geom_y(5), 5 * 36 + 1);
    EXPECT_EQ(geom_client_width(), (60 + 2) * 12);
    EXPECT_EQ(geom_client_height(), (20 + 1 + 3) * 24 * 150 / 100);
    // -1 leaves a margin as it was (left stays 2), while 0 sets it (top becomes 0).
    geom_set_margins(-1, 0, -1, -1);
    EXPECT_EQ(geom_current().left_margin, 2);
    EXPECT_EQ(geom_current().top_margin, 0);
    // Without the override the area is 80 columns by 24 rows of 24-pixel cells: 960 by 576 pixels.
    geom_reset_override();
    EXPECT_EQ(geom_client_width(), 80 * 12);
    EXPECT_EQ(geom_client_height(), 24 * 24);
}

}  // namespace
}  // namespace vtl::screens
