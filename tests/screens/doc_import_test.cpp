// Importing lines into a delivery note of the test shop: the definition
// LOAD_IMPORT$ names asks its form, then walks the articles and takes each
// one whose stock is below the minimum typed as a line that brings it back
// to it. The lines come in after those the note holds, through the note's
// READLINS$; no file changes; a full list keeps the lines taken so far.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "data/field_operands.h"
#include "data/navigation.h"
#include "data/shop_fixture.h"
#include "platform/action_script.h"
#include "platform/headless.h"
#include "platform/ui_session.h"
#include "screens/dispatch.h"
#include "screens/doc_import.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/param_list.h"
#include "screens/screen_def.h"
#include "screens/screen_file.h"
#include "screens/window_stack.h"

namespace vtl::screens {
namespace {

// File numbers of the note's header and lines files. SetUp opens both with the articles file, and
// note() hands them to the DocSetup as header and lines.
constexpr int kAlbaranes = 5;
constexpr int kAlbLineas = 6;

// Definition 1 asks the minimum; definition 2 sets it to 70 and asks
// nothing.
constexpr const char* kReponer =
    "01 WINNAME$=\"Reponer\"\r\n"
    "01 ACBOUND$=\"'Minimo:':'N4':MIN#\"\r\n"
    "01 SET$=\"FILELOCATE('TOP';{articulos})==0\"\r\n"
    "01 RD_COND$=\"STOCK{articulos}<MIN#\"\r\n"
    "01 WR_EXP$=\"ARTICULO{alblineas}=ARTICULO{articulos};CANTIDAD{alblineas}=MIN#-STOCK{articulos};"
    "PRECIO{alblineas}=PRECIO{articulos}\"\r\n"
    "01 EOT_EXP$=\"FILELOCATE('NXT';{articulos})<>0\"\r\n"
    "02 SET$=\"MIN#=70;FILELOCATE('TOP';{articulos})==0\"\r\n"
    "02 RD_COND$=\"STOCK{articulos}<MIN#\"\r\n"
    "02 WR_EXP$=\"ARTICULO{alblineas}=ARTICULO{articulos};CANTIDAD{alblineas}=MIN#-STOCK{articulos};"
    "PRECIO{alblineas}=PRECIO{articulos}\"\r\n"
    "02 EOT_EXP$=\"FILELOCATE('NXT';{articulos})<>0\"\r\n";

// The import opens its form as a real window, so the fixture builds a headless layer. It has one
// registered font and a default 80x24 geometry. It also writes REPONER.PPN with both definitions.
class DocImportTest : public test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        layer().reset();
        screens_events_install();
        win_reset();
        fonts_clear();
        font_register(24, 12, 0, "Lucida Console");
        geom_set_default(80, 24);
        // The document path is set to the runtime directory, where REPONER.PPN is made below, so a
        // LOAD_IMPORT$ of REPONER finds it.
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kDocPath, core::strval_of(dir.runtime())), 0);
        data::field_operands_install();
        // Any code under kFirstError counts as an opened file, not only 0.
        for (int f : {kAlbaranes, kAlbLineas, kArticulos}) ASSERT_LT(data::dat_open(f, 0), core::err::kFirstError);
        dir.make_file("REPONER.PPN", kReponer);
    }
    // Undoes SetUp so the next test starts with no windows, screen tables, event hook on the layer
    // or UI session left over.
    void TearDown() override {
        win_reset();
        screen_tables_reset();
        layer().set_events(nullptr);
        layer().reset();
        platform::ui_session_stop();
        data::field_operands_remove();
        ShopTest::TearDown();
    }
    static platform::HeadlessLayer& layer() { return platform::headless_layer(); }
    // Queues the keys the headless layer plays while the form waits; a parse failure stops the
    // test.
    static void script(const std::string& text) { ASSERT_FALSE(platform::action_script().parse(text, "test.script")); }

    // The note's parameters with LOAD_IMPORT$, and its list of line
    // fields holding one line.
    LineList note(const char* screen, const char* load_import) {
        // The screen file gives the note's parameters and its MAXLIN%. LOAD_IMPORT$ is appended
        // after a colon, so note("ALBARAN3", "REPONER,2") names definition 2 of REPONER with the
        // capacity ALBARAN3 declares.
        ScreenFile file;
        EXPECT_EQ(screen_load(screen, &file), 0);
        setup_.header = kAlbaranes;
        setup_.lines = kAlbLineas;
        setup_.params = file.params + ":LOAD_IMPORT$=\"" + load_import + "\"";
        LineList list = lines_make({{"_ART$", 10}, {"_CAN#", 8}, {"_PRE#", 10}, {"_IMP#", 12}},
                                   static_cast<int>(param_int(file.params, "MAXLIN%")), DocMode::Document);
        std::string row = lines_blank_row(list);
        lines_set_cell(list, row, 1, "A001");
        lines_set_cell(list, row, 2, "5");
        EXPECT_EQ(lines_append(list, row), 0);
        // Cleared so each test can see whether the import itself marks the list changed.
        list.changed = false;
        return list;
    }
    // Columns 1 to 3 of every line, each line closed by "|". The seeded line shows as "A001 5 |"
    // because its price column is blank.
    static std::string shown(const LineList& list) {
        std::string out;
        for (int line = 1; line <= list.count; ++line)
            out += lines_cell(list, list.row(line), 1) + " " + lines_cell(list, list.row(line), 2) + " " +
                   lines_cell(list, list.row(line), 3) + "|";
        return out;
    }
    // Raw bytes of the three files, compared before and after to prove the import writes nothing.
    std::map<std::string, std::string> disk() {
        std::map<std::string, std::string> out;
        for (const char* name : {"albaranes.FD", "albaranes.DIR", "alblineas.FD", "alblineas.DIR", "articulos.FD",
                                 "articulos.DIR"})
            out[name] = dir.read(name);
        return out;
    }

    DocSetup setup_;
};

// With MIN# typed as 100, each quantity is 100 minus the stock. B010 gets 40, so its stock is 60;
// a stock of -3 gives 103. Articles at or above 100 are skipped.
TEST_F(DocImportTest, TheFormIsAskedAndEachArticleTakenBecomesALine) {
    LineList list = note("ALBARAN", "REPONER");
    const auto before = disk();
    // The lines file is placed on a record of note 000100 and its working buffer kept. The import
    // reads through the note's READLINS$, so this shows it puts that record back.
    ASSERT_EQ(data::dat_find(kAlbLineas, 1, core::strval_of("000100"), 0), 0);
    const std::string lines_record = working(kAlbLineas);
    // "100" goes into the form's only field, MIN#, and Enter confirms it.
    script("type 100\nkey Enter\n");
    ASSERT_EQ(doc_import(setup_, list), 0) << error_text();
    EXPECT_EQ(shown(list), "A001 5 |B010 40 3.45|B020 103 6.9|C100 75 6.5|");
    EXPECT_TRUE(list.changed);
    EXPECT_EQ(list.current, 1);
    EXPECT_EQ(eval("_LLST"), "4");
    // Nothing is written, and the lines file stands where it stood.
    EXPECT_EQ(disk(), before);
    EXPECT_EQ(working(kAlbLineas), lines_record);
    EXPECT_EQ(layer().windows_open(), 0);
}

// Definition 2 sets MIN# to 70 and asks nothing, so no keys are scripted. With room for 3 lines,
// B010 (70-60=10) and B020 (70+3=73) are taken. The next article below the minimum is refused with
// the limit named.
TEST_F(DocImportTest, AFullListKeepsTheLinesTakenSoFar) {
    LineList list = note("ALBARAN3", "REPONER,2");
    EXPECT_EQ(doc_import(setup_, list), core::err::kNotHandled);
    EXPECT_EQ(error_text(), "MAXLIN%=3");
    EXPECT_EQ(shown(list), "A001 5 |B010 10 3.45|B020 73 6.9|");
}

TEST_F(DocImportTest, NothingIsImportedWithoutADefinitionOrAConfirmedForm) {
    struct Case {
        const char* load_import;
        const char* keys;
        core::ErrCode result;
        const char* error;
    };
    // An empty LOAD_IMPORT$ is refused by name. Esc on the form cancels. A missing file and a
    // definition number REPONER lacks both give 164.
    const Case cases[] = {
        {"", "", core::err::kNotHandled, "LOAD_IMPORT$"},
        {"REPONER", "key Esc\n", core::err::kCancelled, nullptr},
        {"NOHAY", "", 164, nullptr},
        {"REPONER,7", "", 164, nullptr},
    };
    for (const Case& c : cases) {
        LineList list = note("ALBARAN", c.load_import);
        // Keys are queued only for the case that opens the form.
        if (*c.keys != '\0') script(c.keys);
        EXPECT_EQ(doc_import(setup_, list), c.result) << c.load_import;
        if (c.error != nullptr) {
            EXPECT_EQ(error_text(), c.error) << c.load_import;
        }
        // In every case the seeded line is all the list holds and changed stays false.
        EXPECT_EQ(shown(list), "A001 5 |") << c.load_import;
        EXPECT_FALSE(list.changed) << c.load_import;
    }
}

}  // namespace
}  // namespace vtl::screens
