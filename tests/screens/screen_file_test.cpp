// Screen files: field and label lines, variable types, the caption label,
// the parameter file, and the lines that cannot be read.
#include <string>
#include <utility>

#include "expr/format_fixture.h"
#include "expr/formatting/locale.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_store.h"
#include "core/arena.h"
#include "core/file_service_names.h"
#include "platform/os_clock.h"
#include "screens/screen_file.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

// A fixed stamp for the clock hook, so the date part of the caption built below does not depend on
// when the test runs.
platform::LocalStamp fixed_clock() { return {20240305, 0}; }

class ScreenFiles : public test::ScreensTest {
protected:
    // Clears the clock hook before the base teardown, so the fixed clock that one test installs
    // never reaches the next test.
    void TearDown() override {
        platform::os_set_local_clock(nullptr);
        test::ScreensTest::TearDown();
    }
    // Parse and load failures leave their text in env slot (9, 9). The tests compare it, for
    // example "X.PAN:2" for a failure on the second line.
    static std::string error_text() { return std::string(core::env_get(9, 9).view()); }
};

TEST_F(ScreenFiles, AFieldLineGivesItsPlaceBindingTypeAndWidths) {
    ScreenFile s;
    // A field line reads as two-character column groups after the leading 1: row 05, column 02,
    // file 01, field 03, width 30, then the type letter. For A, all three widths equal the written
    // 30.
    ASSERT_EQ(screen_parse("10502010330A", "X.PAN", &s), 0);
    ASSERT_EQ(s.fields.size(), 1u);
    const ScreenField& f = s.fields[0];
    EXPECT_EQ(f.row, 5);
    EXPECT_EQ(f.col, 2);
    EXPECT_EQ(f.file, 1);
    EXPECT_EQ(f.field, 3);
    EXPECT_EQ(f.type, 'A');
    EXPECT_EQ(f.buf_width, 30);
    EXPECT_EQ(f.input_limit, 30);
    EXPECT_EQ(f.disp_width, 30);
}

TEST_F(ScreenFiles, WidthsFollowTheTypeLetter) {
    struct Case {
        std::string line;
        bool widen;
        int buf;
        int limit;
    };
    // Each case first sets Compat bit 64 from widen. Traced: D with 10 keeps a buffer of 8 but an
    // input limit of 10, and D with 6 keeps 6. Type 2 with 6 becomes 9 only when widened, while N
    // with 6 stays 6 either way. The 11-character line is refused before any width is read.
    const Case cases[] = {
        {"10101010110D", false, 8, 10},  {"10101010106D", false, 6, 6},
        {"10101010108P", false, 8, 8},   {"10101010162", false, 0, 0},
        {"101010101062", false, 6, 6},   {"101010101062", true, 9, 9},
        {"10101010106N", true, 6, 6},
    };
    for (const Case& c : cases) {
        expr::sysvar_flag(static_cast<int>(expr::SysVar::Compat), 64, c.widen);
        ScreenFile s;
        const core::ErrCode e = screen_parse(c.line, "X.PAN", &s);
        if (c.line.size() < 12) {
            EXPECT_EQ(e, 177) << c.line;
            continue;
        }
        ASSERT_EQ(e, 0) << c.line;
        EXPECT_EQ(s.fields[0].buf_width, c.buf) << c.line;
        EXPECT_EQ(s.fields[0].input_limit, c.limit) << c.line;
        EXPECT_EQ(s.fields[0].disp_width, c.limit) << c.line;
    }
    // Resets bit 64 so the widening from the last case does not carry into later tests.
    expr::sysvar_flag(static_cast<int>(expr::SysVar::Compat), 64, false);
}

// A V field takes its type and width from _Vn$: n written after the V, or
// the field's number in the screen.
TEST_F(ScreenFiles, AVariableTypeComesFromItsVariableOrStaysUnderCompat) {
    // The variables must exist before parsing, because a V type is resolved while each line is
    // read.
    for (const auto& [name, value] : {std::pair{"_V3$", "A12"}, std::pair{"_V2$", "N5"}})
        ASSERT_EQ(expr::var_store(core::strval_of(name), expr::Value::of_text(core::strval_of(value))), 0);
    ScreenFile s;
    // Traced: the first line writes 03 before the V, so it reads _V3$ and becomes A with width 12.
    // The second writes 00 and falls back to 2, which is both its field number and its place, so
    // it reads _V2$ as N with limit 5.
    ASSERT_EQ(screen_parse("10101010103V\n10201010200V\n", "X.PAN", &s), 0) << error_text();
    ASSERT_EQ(s.fields.size(), 2u);
    EXPECT_EQ(s.fields[0].type, 'A');
    EXPECT_EQ(s.fields[0].buf_width, 12);
    EXPECT_EQ(s.fields[1].type, 'N');
    EXPECT_EQ(s.fields[1].input_limit, 5);
    // No such variable: 181 naming the file and the line.
    EXPECT_EQ(screen_parse("10101010103A\n10201010207V\n", "X.PAN", &s), expr::kVarPairMissing);
    EXPECT_EQ(error_text(), "X.PAN:2");
    // With Compat 1024 the V letter stays and 07 is read as a plain width of 7, so the missing
    // _V7$ no longer matters.
    expr::sysvar_set(expr::SysVar::Compat, 1024);
    // s starts empty again, so fields[0] can only come from this parse.
    s = ScreenFile{};
    ASSERT_EQ(screen_parse("10201010207V\n", "X.PAN", &s), 0);
    EXPECT_EQ(s.fields[0].type, 'V');
    EXPECT_EQ(s.fields[0].buf_width, 7);
    expr::sysvar_set(expr::SysVar::Compat, 0);
}

TEST_F(ScreenFiles, LinesThatCannotBeReadAre177NamingFileAndLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"00101Hola\n\n10502010330", "X.PAN:3"},       // a field line under 12 characters
        {"10502A10330A", "X.PAN:1"},                   // a letter in a number column
        {"00101Hola\n0x101Hola", "X.PAN:2"},           // a label's row
    };
    for (const auto& [text, where] : cases) {
        ScreenFile s;
        EXPECT_EQ(screen_parse(text, "X.PAN", &s), 177) << text;
        EXPECT_EQ(error_text(), where) << text;
    }
    ScreenFile s;
    // A blank in a number column reads as nothing, so "1 5" gives row 5. The empty line and the
    // all-blank line add no field or label, which leaves one of each.
    EXPECT_EQ(screen_parse("1 5 2 1 330A\n\n   \n0 3 4Texto", "X.PAN", &s), 0);   // blanks read as nothing
    EXPECT_EQ(s.fields[0].row, 5);
    ASSERT_EQ(s.labels.size(), 1u);
    EXPECT_EQ(s.labels[0].text, "Texto");
}

TEST_F(ScreenFiles, TheCaptionLabelSetsTheCaptionLine) {
    // The caption is assembled from the clock, the locale, the values in env slots (0, 4) and (0,
    // 11) and the current folder, so each one is pinned before parsing.
    platform::os_set_local_clock(&fixed_clock);
    ASSERT_EQ(core::env_set(0, 0, core::strval_of(test::kSpanishLocale)), 0);
    ASSERT_EQ(expr::locale_refresh(), 0);
    ASSERT_EQ(core::env_set(0, 4, core::strval_of("ES")), 0);
    // Only the quoted text after the comma reaches the caption, as Tienda 1.
    ASSERT_EQ(core::env_set(0, 11, core::strval_of("SRV,'Tienda 1'")), 0);
    ScreenFile s;
    // A "<?>" label at row 1, column 1 becomes the caption instead of a label. The same marker on
    // row 2 stays an ordinary label, with the marker kept in its text.
    ASSERT_EQ(screen_parse("00101<?>Clientes\n00201<?>Otro", "X.PAN", &s), 0);
    EXPECT_TRUE(s.has_caption);
    const std::string folder(core::file_getcwd().view());
    EXPECT_EQ(s.caption, " Clientes  |  05-03-24  |  Tienda 1 " + folder + " |  ventalio.example  ");
    ASSERT_EQ(s.labels.size(), 1u);   // only row 1, column 1 is the caption
    EXPECT_EQ(s.labels[0].text, "<?>Otro");
}

TEST_F(ScreenFiles, TheDemoScreenLoadsWithItsParameterFile) {
    ScreenFile s;
    // DEMO is found in the fixtures folder that the fixture sets as the definitions path, and its
    // parameter text is read into params.
    ASSERT_EQ(screen_load("DEMO", &s), 0);
    EXPECT_EQ(s.fields.size(), 5u);
    EXPECT_EQ(s.labels.size(), 6u);
    EXPECT_EQ(s.labels[4].text, "Contrase\xF1" "a:");
    EXPECT_EQ(s.fields[4].type, 'P');
    EXPECT_EQ(s.params, "TITLE$=\"Ficha de cliente\":KEYMAP%=0");
    ScreenFile forty;
    ASSERT_EQ(screen_load("form40", &forty), 0);   // names are found without case
    EXPECT_EQ(forty.fields.size(), 40u);
}

TEST_F(ScreenFiles, AMissingScreenIs164WithItsPathAndAMissingParameterFileIsEmpty) {
    ScreenFile s;
    // The error names the path with the .PAN extension added.
    EXPECT_EQ(screen_load("NOSUCH", &s), 164);
    EXPECT_EQ(error_text(), "NOSUCH.PAN");
    // With the third argument true, the same missing screen is answered 0 and no fields are left.
    EXPECT_EQ(screen_load("NOSUCH", &s, true), 0);
    EXPECT_TRUE(s.fields.empty());
    // A name that already ends in .PAN is taken as it is. The check only needs the file and line
    // to appear somewhere in the error text.
    ASSERT_EQ(screen_load("SHORT.PAN", &s), 177);
    EXPECT_NE(error_text().find("SHORT.PAN:2"), std::string::npos);
    // LETTERS has no parameter file.
    ScreenFile broken;
    // The code is 177, the unreadable-line code, not 164, so the absent parameter file is not what
    // fails this load.
    EXPECT_EQ(screen_load("LETTERS", &broken), 177);
}

}  // namespace
}  // namespace vtl::screens
