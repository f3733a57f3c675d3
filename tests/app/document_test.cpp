// Delivery notes as a shop clerk enters them, played from action scripts
// in the test shop: note1.txt creates note 000101 with three lines, and
// note2.txt changes its second line's quantity, deletes its first and
// saves; after each run the header, lines and articles files equal their
// golden copies. ALBARAN3 keeps three lines: the fourth is refused with the
// limit named, and the stored four-line note 000100 is never saved there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run_program.h"

namespace {

using vtl::test::Collect;
using vtl::test::Contents;
using vtl::test::RunResult;
using vtl::test::ScratchFolder;

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kFixture = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop";
const char* const kFiles[] = {"albaranes.FD", "albaranes.DIR", "alblineas.FD",
                              "alblineas.DIR", "articulos.FD", "articulos.DIR"};

RunResult scripted(const ScratchFolder& shop, const std::string& screen, const std::string& script) {
    return vtl::test::run_program("ventalio", "\"/RUN:'LnManMain " + screen + "'\"", shop.path(), Collect::Err, "",
                                  "VENTALIO_SCRIPT=" + script + " VENTALIO_TRANSCRIPT=t.txt");
}

// Each file of the note equals `prefix` + its name (+ ".golden").
void expect_files(const ScratchFolder& shop, const std::string& prefix, const std::string& suffix) {
    for (const char* name : kFiles)
        EXPECT_EQ(read(shop.path() + "/" + name), read(kFixture + "/" + prefix + name + suffix)) << name;
}

std::string console(const ScratchFolder& shop, const std::string& args) {
    return vtl::test::run_program("ventalio-console", args, shop.path(), Collect::Out).text;
}

TEST(Document, ANewNoteAndItsChangeLeaveTheFilesAsTheirGoldenCopies) {
    const ScratchFolder shop("vtl_doc_note_", Contents::TestShop);
    RunResult r = scripted(shop, "ALBARAN", "note1.txt");
    EXPECT_EQ(r.status, 0) << r.text;
    expect_files(shop, "note1.", ".golden");
    EXPECT_EQ(console(shop, "-e \"FILESEL('albaranes')\" -e \"FILEFIND('000101')\" -e \"TOTAL{albaranes}\""),
              "\n\n30.85\n");

    r = scripted(shop, "ALBARAN", "note2.txt");
    EXPECT_EQ(r.status, 0) << r.text;
    expect_files(shop, "note2.", ".golden");
    // Two lines numbered 1 and 2, the total recomputed, the stock as if only
    // they had been delivered (A001 120, B010 60 and C100 25 before).
    const std::string lines = console(
        shop, "-e \"FILESEL('alblineas')\" -e \"FILEFIND('000101  1')\" -e \"ARTICULO{alblineas}\" "
              "-e \"FILEFIND('000101  2')\" -e \"ARTICULO{alblineas}\" -e \"FILEFIND('000101  3')\"");
    EXPECT_EQ(lines, "\n\nB010      \n\nC100      \n2\n");
    EXPECT_EQ(console(shop, "-e \"FILESEL('albaranes')\" -e \"FILEFIND('000101')\" -e \"TOTAL{albaranes}\""),
              "\n\n36.75\n");
    for (const auto& [article, stock] : {std::pair{"A001", "120"}, std::pair{"B010", "55"}, std::pair{"C100", "22"}})
        EXPECT_EQ(console(shop, std::string("-e \"FILESEL('articulos')\" -e \"FILEFIND('") + article +
                                    "')\" -e \"STOCK{articulos}\""),
                  std::string("\n\n") + stock + "\n")
            << article;
}

TEST(Document, AFourthLineInAlbaran3IsRefusedAndTheSaveWritesThree) {
    const ScratchFolder shop("vtl_doc_three_", Contents::TestShop);
    const RunResult r = scripted(shop, "ALBARAN3", "note1.txt");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("MAXLIN%=3"), std::string::npos) << r.text;
    expect_files(shop, "note1.", ".golden");
}

TEST(Document, TheStoredFourLineNoteIsNeverSavedInAlbaran3) {
    const ScratchFolder shop("vtl_doc_long_", Contents::TestShop);
    const RunResult r = scripted(shop, "ALBARAN3", "note-long.txt");
    EXPECT_EQ(r.status, 0) << r.text;
    // Said when it is read (its key) and again when the save is refused.
    EXPECT_NE(r.text.find("000100"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("MAXLIN%=3"), std::string::npos) << r.text;
    expect_files(shop, "", "");
}

}  // namespace
