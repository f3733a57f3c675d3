// Capture forms as a shop clerk and a batch job use them: the customer
// form of the test shop typed from an action script, the same form filled
// from an INPUT file with its OUTPUT lines, a limits definition saved into
// its parameter file, and the ways a batch is refused.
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

bool has_customer(const ScratchFolder& shop, const std::string& code) {
    const RunResult r = vtl::test::run_program(
        "ventalio-console", "-e \"FILESEL('clientes')\" -e \"FILEFIND('" + code + "')\"", shop.path(), Collect::Out);
    return r.text == "\n\n";   // FILEFIND answers 0, shown as nothing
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

// The form is for a new customer: it starts empty, not with the record the
// customers file stands on, and a code that already has a customer is
// refused. Either way the run ends with the field's alarm and nothing of
// the refused form is stored.
TEST(AcceptRun, ANewCustomerStartsEmptyAndATakenCodeIsRefused) {
    struct Case {
        const char* input;
        const char* alarm;     // UTF-8, on standard error
        const char* output;    // salida.txt afterwards
    } cases[] = {
        {"AcceptRun CLIENTE,0,-1,-1\r\n'000001','Otra Ferreter\xED" "a','100','01/01/2024','S','z'\r\n",
         "Escriba un c\xC3\xB3" "digo que no tenga ya otro cliente", ""},
        // The second form gives only a code: the name is not the one of the
        // record read before, so the form wants one.
        {"AcceptRun CLIENTE,0,-1,-1\r\n'C001','Ana','1500','15/03/2024','S','c'\r\n"
         "AcceptRun CLIENTE,0,-1,-1\r\n'C002'\r\n",
         "Escriba el nombre del cliente", "'C001','Ana','1500.00','20240315','1','c','30'\r\n"},
    };
    for (const Case& c : cases) {
        const ScratchFolder shop("vtl_alta_nueva_", Contents::TestShop);
        write(shop.path() + "/in.txt", c.input);
        const RunResult r = ventalio(shop, "\"/INPUT:'in.txt'\" \"/OUTPUT:'salida.txt'\" \"/RUN:'ExpEval 0'\"");
        EXPECT_EQ(r.status, 126) << c.input << r.text;
        EXPECT_NE(r.text.find(c.alarm), std::string::npos) << c.input << r.text;
        EXPECT_EQ(read(shop.path() + "/salida.txt"), c.output) << c.input;
        EXPECT_EQ(customer_name(shop, "000001"), "Ferreter\xC3\xAD" "a L\xC3\xB3pez S.L.") << c.input;
        EXPECT_FALSE(has_customer(shop, "C002")) << c.input;
    }
    // The refused taken code left the customers as they were.
    const ScratchFolder shop("vtl_alta_tomado_", Contents::TestShop);
    write(shop.path() + "/in.txt", cases[0].input);
    ventalio(shop, "\"/INPUT:'in.txt'\" \"/RUN:'ExpEval 0'\"");
    EXPECT_EQ(read(shop.path() + "/clientes.FD"), read(kFixture + "/clientes.FD"));
    EXPECT_EQ(read(shop.path() + "/clientes.DIR"), read(kFixture + "/clientes.DIR"));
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
        {"AcceptRun LIMITES\r\n1,2\r\n", 148, "FEATUREREMOVED"},     // slot 7, the RESET$ stub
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

namespace {

using Shell = vtl::test::ShellRun;

// A shell command in the folder; standard error and output collected.
Shell shell_in(const std::string& folder, const std::string& command) {
    return vtl::test::shell_run(folder, command, "2>&1");
}

const std::string kVentalio = "'" + std::string(VENTALIO_BIN_DIR) + "/ventalio' \"/RUN:'AcceptRun CLIENTE,0,-1,-1'\"";

// The Qt layer offscreen, played from the same script: Tab, Enter and Esc
// reach the form (the customer is inserted, the form closes) and the
// transcript is the headless one, control for control.
TEST(AcceptRunQt, OffscreenRunTypesTheSameCustomerAndWritesTheHeadlessTranscript) {
    const ScratchFolder qt_shop("vtl_alta_qt_", Contents::TestShop);
    const ScratchFolder headless_shop("vtl_alta_hl_", Contents::TestShop);
    const Shell qt = shell_in(qt_shop.path(),
                              "env -u DISPLAY -u WAYLAND_DISPLAY VENTALIO_UI=qt QT_QPA_PLATFORM=offscreen "
                              "VENTALIO_SCRIPT=alta.script VENTALIO_TRANSCRIPT=t.txt " + kVentalio);
    EXPECT_EQ(qt.status, 0) << qt.out;
    const Shell headless = shell_in(headless_shop.path(),
                                    "VENTALIO_UI=headless VENTALIO_SCRIPT=alta.script VENTALIO_TRANSCRIPT=t.txt " +
                                        kVentalio);
    EXPECT_EQ(headless.status, 0) << headless.out;
    const std::string transcript = read(qt_shop.path() + "/t.txt");
    EXPECT_EQ(transcript, read(headless_shop.path() + "/t.txt"));
    EXPECT_EQ(customer_name(qt_shop, "C001"), "Ana Mart\xC3\xADnez");
    // Labels right-aligned ending before the one column of inputs, the
    // password masked, Ok at the bottom right.
    for (const char* line : {"label 4,1 18x1 right \"L\xC3\xADmite de cr\xC3\xA9" "dito:\"",
                             "label 7,8 11x1 right \"Contrase\xC3\xB1" "a:\"", "edit 2,20 6x1 limit 6 \"",
                             "edit 7,20 8x1 limit 8 password \"\"", "type 1 2005 \"******\"",
                             "button 10,37 12x1 \"Ok\""})
        EXPECT_NE(transcript.find(line), std::string::npos) << line << "\n" << transcript;
}

using vtl::test::png_size;

TEST(AcceptRunQt, TheFilledCustomerFormIsGrabbedUnderAVirtualDisplay) {
    if (!vtl::test::command_installed("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const ScratchFolder shop("vtl_alta_shot_", Contents::TestShop);
    const Shell r = shell_in(shop.path(), "xvfb-run -a -s '-screen 0 1280x1024x24' env VENTALIO_UI=qt "
                                          "VENTALIO_SCRIPT=alta.script VENTALIO_SHOT=cliente.png " + kVentalio);
    EXPECT_EQ(r.status, 0) << r.out;
    const auto [width, height] = png_size(shop.path() + "/cliente.png");
    EXPECT_GT(width, 40 * 12) << r.out;
    EXPECT_GT(height, 8 * 24) << r.out;
}

}  // namespace
