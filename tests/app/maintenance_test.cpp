// Maintenance windows as a shop clerk uses them, played from action
// scripts: the customers' window of the test shop creating, finding,
// renaming and deleting a customer (the files then equal their golden
// copies), a new customer with a code already taken, a run killed while
// its close saves the index, a lookup window's choice coming back to the
// field, and the bundled shop's Ficheros menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "run_program.h"
#include "shell_shots.h"

namespace {

using vtl::test::Collect;
using vtl::test::Contents;
using vtl::test::RunResult;
using vtl::test::ScratchFolder;

std::string read(const std::string& path) { return vtl::test::file_bytes(path); }

const std::string kFixture = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop";
constexpr const char* kCustomers = "\"/RUN:'MantMain CLIENTES'\"";

// Runs ventalio in the shop with a script and a transcript (t.txt).
RunResult scripted(const ScratchFolder& shop, const std::string& args, const std::string& script,
                   const std::string& more = "") {
    return vtl::test::run_program("ventalio", args, shop.path(), Collect::Err, "",
                                  "VENTALIO_SCRIPT=" + script + " VENTALIO_TRANSCRIPT=t.txt " + more);
}

std::string console(const ScratchFolder& shop, const std::string& args) {
    return vtl::test::run_program("ventalio-console", args, shop.path(), Collect::Out).text;
}

TEST(Maintenance, TheCustomerScriptLeavesTheFilesAsTheirGoldenCopies) {
    const ScratchFolder shop("vtl_mant_customer_", Contents::TestShop);
    const RunResult r = scripted(shop, kCustomers, "customer.txt");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read(shop.path() + "/clientes.FD"), read(kFixture + "/customer.FD.golden"));
    EXPECT_EQ(read(shop.path() + "/clientes.DIR"), read(kFixture + "/customer.DIR.golden"));
    // C900 took the free record 4 and was deleted again: ESC, then the rest
    // of the record as last written.
    const std::string data = read(shop.path() + "/clientes.FD");
    EXPECT_EQ(data.substr(3 * 77, 24), "\x1B" "900  Cliente Renombrado");
    EXPECT_EQ(console(shop, "-e \"FILESEL('clientes')\" -e \"FILEFIND('C900')\""), "\n2\n");
    // The clerk was asked before the delete.
    EXPECT_NE(r.text.find("Anular Registro(s)?"), std::string::npos) << r.text;
}

TEST(Maintenance, ANewCustomerWithATakenCodeIsRefusedAndTheFormKeepsIt) {
    const ScratchFolder shop("vtl_mant_dup_", Contents::TestShop);
    const RunResult r = scripted(shop, kCustomers, "customer-dup.txt");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read(shop.path() + "/clientes.FD"), read(kFixture + "/clientes.FD"));
    EXPECT_EQ(read(shop.path() + "/clientes.DIR"), read(kFixture + "/clientes.DIR"));
    const std::string t = read(shop.path() + "/t.txt");
    const std::size_t saved = t.find("command 1 3008");
    ASSERT_NE(saved, std::string::npos) << t;
    const std::string after = t.substr(saved);
    EXPECT_NE(after.find("text 1 1481 \"Clave incorrecta\""), std::string::npos) << after;
    // Nothing cleared the typed code or name before the window closed.
    EXPECT_EQ(after.find("text 1 2000"), std::string::npos) << after;
    EXPECT_EQ(after.find("text 1 2001"), std::string::npos) << after;
}

TEST(Maintenance, ACreatedCustomerSurvivesAKillWhileTheIndexIsSaved) {
    const ScratchFolder shop("vtl_mant_kill_", Contents::TestShop);
    // The index save at the close is the run's first rename.
    const RunResult r = scripted(shop, kCustomers, "customer-new.txt", "VENTALIO_FAULT=rename:1:kill");
    EXPECT_NE(r.status, 0) << r.text;
    EXPECT_EQ(console(shop, "-e \"FILESEL('clientes')\" -e \"FILEFIND('C900')\""), "\n\n");
    EXPECT_EQ(console(shop, "-e \"FILESEL('clientes')\" -e \"FILEFIND('C900')\" -e \"NOMBRE{clientes}\""),
              "\n\nCliente Nuevo                 \n");
}

// F1 on the name of a new customer opens the name's lookup window; the
// name it gives back is typed into the field and saved with the customer.
TEST(Maintenance, TheLookupOfferedByF1GivesItsChoiceBackToTheField) {
    const ScratchFolder shop("vtl_mant_pick_", Contents::TestShop);
    const std::string pan = read(shop.path() + "/CLIENTES.PAN");
    const std::string ppn = read(shop.path() + "/CLIENTES.PPN");
    std::ofstream(shop.path() + "/CLIBUSCA.PAN", std::ios::binary) << pan;
    std::ofstream(shop.path() + "/CLIBUSCA.PPN", std::ios::binary) << ppn << "WINDOWS$=\",'MantMain CLIPICK;1'\"\r\n";
    std::ofstream(shop.path() + "/CLIPICK.PAN", std::ios::binary) << pan;
    std::ofstream(shop.path() + "/CLIPICK.PPN", std::ios::binary)
        << ppn << "SET$=\"_$(34;0;FN$CHRS(39;1)+'Elegido'+FN$CHRS(39;1))\"\r\n";
    std::ofstream(shop.path() + "/pick.txt", std::ios::binary)
        << "click 3001\ntype C901\nkey Tab\nkey F1\nclose\nclick 3008\n";
    const RunResult r = scripted(shop, "\"/RUN:'MantMain CLIBUSCA'\"", "pick.txt");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(console(shop, "-e \"FILESEL('clientes')\" -e \"FILEFIND('C901')\" -e \"FN\\$TRIM(NOMBRE{clientes})\""),
              "\n\nElegido\n");
}

TEST(Maintenance, TheBundledShopsFicherosMenuOpensCustomersAndArticles) {
    const ScratchFolder shop("vtl_mant_menu_", Contents::BundledShop);
    struct Case {
        const char* script;
        const char* first_label;
    } cases[] = {{"menu 1500\n", "C\xC3\xB3" "digo:"}, {"menu 1501\n", "Art\xC3\xAD" "culo:"}};
    for (const Case& c : cases) {
        std::ofstream(shop.path() + "/m.script", std::ios::binary) << c.script;
        const RunResult run = scripted(shop, "", "m.script");
        EXPECT_EQ(run.status, 0) << run.text;
        EXPECT_NE(run.text.find("Respuesta: 0"), std::string::npos) << run.text;
        const std::string t = read(shop.path() + "/t.txt");
        EXPECT_NE(t.find("open MantDlg \"Mantenimiento de Ficheros\""), std::string::npos) << t;
        EXPECT_NE(t.find(c.first_label), std::string::npos) << t;
        EXPECT_NE(t.find("3101 button"), std::string::npos) << t;
        EXPECT_NE(t.find("\"[ 1 ]\""), std::string::npos) << t;
    }
}

}  // namespace
