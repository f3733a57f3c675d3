// Window definition files: numbered entries joined per definition, the
// folders they are found in, and what a missing file or definition says.
#include <string>

#include "core/env_table.h"
#include "platform/temp_folder.h"
#include "screens/window_definitions.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

class WindowDefinitions : public test::ScreensTest {
protected:
    // Three fresh folders: defs becomes the definitions path and docs the docs folder. Only the
    // folder-order test writes into data.
    void SetUp() override {
        test::ScreensTest::SetUp();
        folder.make_dir("defs");
        folder.make_dir("docs");
        folder.make_dir("data");
        definitions(folder.os("defs"));
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kDocsFolder, core::strval_of(folder.runtime("docs"))),
                  0);
    }
    static std::string error_text() { return std::string(core::env_get(9, 9).view()); }
    test::TempFolder folder;
};

// The text mixes CRLF and bare LF endings, trailing blanks, an empty line, a number with a leading
// blank and a line with no number. The loader has to read each of these.
constexpr std::string_view kLimits =
    "01 WINNAME$=\"Limites\"   \r\n"
    "02 WINNAME$=\"Otros\"\r\n"
    "01 ACBOUND$=\"'Desde:':'N4':L1%\"\r\n"
    "\r\n"
    " 2 PARM_FILE$=\"LIM.DAT\"\n"
    "xx not numbered\r\n";

// Traced: definition 1 joins the first and third lines with ':' and drops the blanks after
// "Limites". Definition 2 joins the second and fifth lines, where " 2" reads as 2. "xx" reads as
// 0.
TEST_F(WindowDefinitions, EachDefinitionJoinsItsNumberedLinesInFileOrder) {
    folder.make_file("defs/LIMITES.PPN", kLimits);
    struct Case {
        int number;
        std::string_view joined;
    } cases[] = {
        {1, "WINNAME$=\"Limites\":ACBOUND$=\"'Desde:':'N4':L1%\""},
        {2, "WINNAME$=\"Otros\":PARM_FILE$=\"LIM.DAT\""},
        {0, "not numbered"},   // an unreadable number reads as 0
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(window_definition_load("LIMITES", c.number, &out), 0) << c.number;
        EXPECT_EQ(out, c.joined) << c.number;
    }
    // The line queue it borrowed is left as it was.
    EXPECT_EQ(core::env_count(core::env::kFileLines), 0);
}

TEST_F(WindowDefinitions, TheDefinitionsFoldersComeBeforeTheDataFolder) {
    folder.make_file("data/MENUS.PPN", "01 MENU$=\"datos\"\r\n");
    std::string out;
    // At first only data has MENUS.PPN, so the lowercase name without an extension finds it there.
    // Once defs has its own copy, defs wins, even when the name is given with its extension.
    ASSERT_EQ(window_definition_load("menus", 1, &out), 0);
    EXPECT_EQ(out, "MENU$=\"datos\"");
    folder.make_file("defs/MENUS.PPN", "01 MENU$=\"definiciones\"\r\n");
    ASSERT_EQ(window_definition_load("MENUS.PPN", 1, &out), 0);
    EXPECT_EQ(out, "MENU$=\"definiciones\"");
}

TEST_F(WindowDefinitions, AMissingFileOrDefinitionIs164NamingWhatWasLookedFor) {
    folder.make_file("defs/LIMITES.PPN", kLimits);
    // out is preset so the test can show that a miss clears it rather than leaving old text.
    std::string out = "left over";
    // The file exists but has no definition 7, so the error names both file and number. A missing
    // file is named alone, with .PPN added.
    EXPECT_EQ(window_definition_load("LIMITES", 7, &out), core::err::kFileNotFound);
    EXPECT_EQ(out, "");
    EXPECT_EQ(error_text(), "LIMITES.PPN:7");
    EXPECT_EQ(window_definition_load("NADA", 1, &out), core::err::kFileNotFound);
    EXPECT_EQ(error_text(), "NADA.PPN");
    EXPECT_EQ(core::env_count(core::env::kFileLines), 0);
}

}  // namespace
}  // namespace vtl::screens
