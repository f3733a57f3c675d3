// Menus in definition form: the test shop's MENUDEF.PPN queues the lines
// of the same bar as its P0MENU.PMT (a LOAD$ nesting, quoted and unquoted
// EXEC$ entries, the MODULOS$ fallback); a cycle and a missing definition
// stop the building, and _COMPAT bit 16 is as it was on every path.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/env_table.h"
#include "expr/expr_fixture.h"
#include "expr/stores/sysvars.h"
#include "platform/temp_folder.h"
#include "shell/menu_build.h"
#include "shell/menu_load.h"

namespace vtl::test {
namespace {

// Mask of the _COMPAT bit that bit16() reads and that the failure test sets both ways; every
// menu_from_definitions call must leave it as it found it.
constexpr std::int16_t kBit16 = 16;

// Drains the definition line queue in the order env_top yields it, popping each line as it goes,
// so the queue ends empty.
std::vector<std::string> queued() {
    std::vector<std::string> lines;
    while (core::env_count(shell::kDefinitionLineQueue) > 0) {
        lines.emplace_back(core::env_top(shell::kDefinitionLineQueue).view());
        core::env_pop(shell::kDefinitionLineQueue);
    }
    return lines;
}

std::vector<std::string> file_lines(const std::string& path) {
    // Binary mode keeps each line's carriage return, so the .PMT lines reach menu_build as the
    // file holds them.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Labels and ids of a bar, popups bracketed.
std::string shape(const std::vector<platform::MenuNode>& entries) {
    std::string out;
    for (const platform::MenuNode& e : entries) {
        // Only the shape matters: popups are bracketed and each item starts with a space, so two
        // bars compare equal when labels, ids and nesting match.
        out += e.popup ? "[" + e.text + ":" + shape(e.entries) + "]" : " " + e.text + "=" + std::to_string(e.id);
    }
    return out;
}

class MenuDefinitionsTest : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        // Points the document folder at the shop fixture, so a bare name such as MENUDEF resolves
        // to its .PPN there.
        core::env_set(0, core::env::kDocPath, core::strval_of(shop_runtime()));
    }
    static std::string shop() { return std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop"; }
    static std::string shop_runtime() { return platform::runtime_path_from_os(shop()); }
    static bool bit16() { return (expr::sysvar_get(expr::SysVar::Compat) & kBit16) != 0; }
};

TEST_F(MenuDefinitionsTest, TheDefinitionFileQueuesTheLineFilesBar) {
    core::ErrCode code = 0;
    // The returned count must equal the number of lines left in the queue.
    const int count = shell::menu_from_definitions("MENUDEF", &code);
    EXPECT_EQ(code, 0);
    const std::vector<std::string> lines = queued();
    EXPECT_EQ(count, static_cast<int>(lines.size()));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "&Clientes",
                         "\t&Altas,Accept FD$=x",
                         "\t&Listados",
                         "\t\t&Exportar,PrcExec EXPORTA.PDC",
                         "\t\t&Contar,ExpEval CUENTA=CUENTA+1",
                         "\t\t&Anotar,ExpEval CUENTA=CUENTA+10",
                         // Unquoted, the entry is in capitals.
                         "\t&Ficha,MANTMAIN CLIENTES",
                         "&Vac\xEDo",
                         "A&yuda",
                         "\t&Contenido,Help",
                         "\t&Acerca de,Help 1",
                     }));
    std::vector<std::string> pmt = file_lines(shop() + "/P0MENU.PMT");
    // Each list is built into a bar, so the definition form and the line file must give the same
    // labels, ids and nesting.
    EXPECT_EQ(shape(shell::menu_build(lines).bar), shape(shell::menu_build(pmt).bar));
    EXPECT_FALSE(bit16());
}

TEST_F(MenuDefinitionsTest, FailuresStopTheBuildingNameTheirPlaceAndRestoreBit16) {
    TempFolder folder;
    // In CYCLE.PPN entries 2 and 3 each name the other as CALLER$. HOLE.PPN's entry 1 calls 2 and
    // 4, and there is no entry 4.
    folder.make_file("CYCLE.PPN", "01 CALLER$=2\r\n02 MENU$=\"A,B\"\r\n02 CALLER$=3\r\n03 MENU$=\"B\"\r\n03 CALLER$=2\r\n");
    folder.make_file("HOLE.PPN", "01 CALLER$=2,4\r\n02 MENU$=\"A,x\"\r\n");
    core::env_set(0, core::env::kDocPath, core::strval_of(folder.runtime()));
    struct Case {
        const char* file;
        core::ErrCode code;
        const char* names;
    };
    const Case cases[] = {
        {"CYCLE", core::err::kSyntaxError, "CYCLE:"},
        {"HOLE", core::err::kFileNotFound, "HOLE.PPN:4"},
        {"NOWHERE", core::err::kFileNotFound, "NOWHERE.PPN"},
    };
    // Each case runs once with bit 16 clear and once with it set, so both starting states are
    // checked.
    for (bool was_set : {false, true}) {
        for (const Case& c : cases) {
            expr::sysvar_flag(static_cast<int>(expr::SysVar::Compat), kBit16, was_set);
            core::ErrCode code = 0;
            // Every failure returns 0xFFFF. The code tells the cases apart, and env slot 9,9 names
            // the place: the file alone, or file:entry for a missing entry.
            EXPECT_EQ(shell::menu_from_definitions(c.file, &code), 0xFFFF) << c.file;
            EXPECT_EQ(code, c.code) << c.file;
            EXPECT_NE(std::string(core::env_get(9, 9).view()).find(c.names), std::string::npos)
                << c.file << ": " << core::env_get(9, 9).view();
            EXPECT_EQ(bit16(), was_set) << c.file;
            // A failure leaves no partial lines in the queue.
            EXPECT_EQ(core::env_count(shell::kDefinitionLineQueue), 0) << c.file;
        }
    }
}

}  // namespace
}  // namespace vtl::test
