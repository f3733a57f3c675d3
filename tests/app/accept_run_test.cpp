// Capture forms as a shop clerk and a batch job use them: the customer
// form of the test shop typed from an action script, the same form filled
// from an INPUT file with its OUTPUT lines, a limits definition saved into
// its parameter file, and the ways a batch is refused.
#include <gtest/gtest.h>

#include <cstdlib>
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

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const std::string kFixture = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop";
// The alarm's text as the terminal shows it (UTF-8).
const std::string kAlarm = "El l\xC3\xADmite de cr\xC3\xA9" "dito no puede pasar de 5000";

// Runs ventalio with an action script (none when empty).
RunResult ventalio(const ScratchFolder& shop, const std::string& args, const std::string& script = "") {
    if (script.empty()) unsetenv("VENTALIO_SCRIPT");
    else setenv("VENTALIO_SCRIPT", script.c_str(), 1);
    RunResult r = vtl::test::run_program("ventalio", args, shop.path(), Collect::Err);
    unsetenv("VENTALIO_SCRIPT");
    return r;
}

std::string customer_name(const ScratchFolder& shop, const std::string& code) {
    const RunResult r = vtl::test::run_program(
        "ventalio-console", "-e \"FILESEL('clientes')\" -e \"FILEFIND('" + code + "')\" -e \"NOMBRE{clientes}\"",
        shop.path(), Collect::Out);
    const std::size_t last = r.text.rfind('\n', r.text.size() >= 2 ? r.text.size() - 2 : 0);
    std::string name = r.text.substr(last == std::string::npos ? 0 : last + 1);
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    return name;
}

constexpr const char* kRunForm = "\"/RUN:'AcceptRun CLIENTE,0,-1,-1'\"";

TEST(AcceptRun, AClerkTypesACustomerCorrectsTheLimitAndConfirms) {
    const ScratchFolder shop("vtl_alta_", Contents::TestShop);
    const RunResult r = ventalio(shop, kRunForm, "alta.script");
    EXPECT_EQ(r.status, 0) << r.text;
    // The limit above the bound was refused once, with the alarm's text.
    EXPECT_NE(r.text.find(kAlarm), std::string::npos) << r.text;
    EXPECT_EQ(customer_name(shop, "C001"), "Ana Mart\xC3\xADnez");
}

TEST(AcceptRun, EscBeforeConfirmingStoresNothing) {
    const ScratchFolder shop("vtl_alta_esc_", Contents::TestShop);
    write(shop.path() + "/esc.script", "type C009\nkey Enter\ntype Nadie\nkey Enter\nkey Esc\n");
    const RunResult r = ventalio(shop, kRunForm, "esc.script");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read(shop.path() + "/clientes.FD"), read(kFixture + "/clientes.FD"));
}

TEST(AcceptRun, ABatchInsertsEachCustomerAndWritesOneOutputLineEach) {
    const ScratchFolder shop("vtl_alta_batch_", Contents::TestShop);
    const RunResult r = ventalio(shop, "\"/INPUT:'alta.txt'\" \"/OUTPUT:'salida.txt'\" \"/RUN:'ExpEval 0'\"");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read(shop.path() + "/salida.txt"), read(kFixture + "/alta-salida.txt"));
    EXPECT_EQ(customer_name(shop, "C001"), "Ana Mart\xC3\xADnez");
    EXPECT_EQ(customer_name(shop, "C002"), "Bodegas Ca\xC3\xB1" "ada");
}

TEST(AcceptRun, ABatchLineAboveTheBoundEndsTheRunWithTheAlarmAndChangesNothing) {
    const ScratchFolder shop("vtl_alta_mala_", Contents::TestShop);
    const RunResult r = ventalio(shop, "\"/INPUT:'alta-mala.txt'\" \"/OUTPUT:'salida.txt'\" \"/RUN:'ExpEval 0'\"");
    EXPECT_EQ(r.status, 126) << r.text;
    EXPECT_NE(r.text.find(kAlarm), std::string::npos) << r.text;
    EXPECT_FALSE(std::ifstream(shop.path() + "/salida.txt").good());
    EXPECT_EQ(read(shop.path() + "/clientes.FD"), read(kFixture + "/clientes.FD"));
}

TEST(AcceptRun, ADefinitionFormSavesItsValuesIntoItsParameterFile) {
    const ScratchFolder shop("vtl_limites_", Contents::TestShop);
    // Each form takes exactly one line: the second command gets "3,4".
    write(shop.path() + "/lim.txt", "AcceptRun LIMITES,2\r\n1000,5000\r\nAcceptRun LIMITES,2\r\n3,4\r\n");
    const RunResult r = ventalio(shop, "\"/INPUT:'lim.txt'\" \"/RUN:'ExpEval 0'\"");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read(shop.path() + "/LIMITES.DAT"), "CREMIN#=3;CREMAX#=4");
}

TEST(AcceptRun, RefusedBatchesExitWithTheLineCode) {
    const ScratchFolder shop("vtl_refused_", Contents::TestShop);
    struct Case {
        const char* input;
        int status;
        const char* says;   // on standard error
    } cases[] = {
        {"AcceptRun CLIENTE,0,-1,-1\r\n", 122, ""},                      // the input is used up
        {"Accept 'X:':'A1'\r\nx\r\n", 163, "Proceso no definido"},      // plain Accept is no window command
        {"AcceptRun LIMITES,3\r\nabc\r\n", 163, "ACCEPT_PRC%"},          // slot 9 is empty
        {"AcceptRun LIMITES,7\r\n", 164, "LIMITES.PPN:7"},
    };
    for (const Case& c : cases) {
        write(shop.path() + "/in.txt", c.input);
        const RunResult r = ventalio(shop, "\"/INPUT:'in.txt'\" \"/RUN:'ExpEval 0'\"");
        EXPECT_EQ(r.status, c.status) << c.input << r.text;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << c.input << r.text;
    }
    const RunResult missing = ventalio(shop, "\"/INPUT:'nada.txt'\" \"/RUN:'ExpEval 0'\"");
    EXPECT_EQ(missing.status, 164);
    EXPECT_NE(missing.text.find("nada.txt"), std::string::npos) << missing.text;
    EXPECT_FALSE(std::ifstream(shop.path() + "/nada.txt").good());   // opened read only: never created
}

}  // namespace
