// Runs the built program as a user would and checks what it says and how
// it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>

#include "app/run_program.h"

namespace {

using vtl::test::Collect;
using vtl::test::RunResult;

// kShop and kEmpty live at namespace scope, so both folders exist before any test runs and go when
// the program ends; every test below shares kShop and writes into it (ZCLCFIX.DAT, QVFONT.PPN,
// output files), which is why tests remove the files they check before running.
const vtl::test::ScratchFolder kShop("vtl_shop_", true);
const vtl::test::ScratchFolder kEmpty("vtl_empty_", false);
// The test shop's dictionary and nothing else: no settings file.
const vtl::test::ScratchFolder kNoSettings("vtl_no_settings_", vtl::test::Contents::TestDictionary);

// Standard error is collected by default because the program's messages, menu lines and errors are
// checked there; only the usage text is read from standard output.
RunResult run_ventalio(const std::string& args, const std::string& folder, Collect collect = Collect::Err) {
    return vtl::test::run_program("ventalio", args, folder, collect);
}

// Without a display, a script or RUN there is no one to show the menu to.
TEST(Ventalio, StartsOnTheBundledShopAndEndsAsAMainWindowNotCreatedWithoutAnyoneToServe) {
    // No arguments and no VENTALIO_SCRIPT: the headless run has nothing to do and ends with 255.
    const RunResult r = run_ventalio("", kShop.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.text.find("mostrar el men\xC3\xBA"), std::string::npos) << r.text;
}

TEST(Ventalio, OneCharacterApplicationCodeShowsTheErrorAndExits156) {
    // The application prefix becomes "Z", which names the settings file too.
    std::filesystem::copy_file(kShop.path() + "/VTCLCFIX.DAT", kShop.path() + "/ZCLCFIX.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    // Without the copied ZCLCFIX.DAT the run would stop at the missing settings file with 164, as
    // the next test shows, instead of reaching the 156 error.
    const RunResult r = run_ventalio("/APNAME:Z", kShop.path());
    EXPECT_EQ(r.status, 156);
    EXPECT_NE(r.text.find("Alerta de Mensaje Fatal: Error LOADSTRERROR"), std::string::npos) << r.text;
}

TEST(Ventalio, AMissingMandatorySettingsFileIs164WithItsName) {
    // kNoSettings holds VTDICC.DAT and VTREL.DAT only, so the dictionary loads and the settings
    // file is the first thing missing.
    const RunResult r = run_ventalio("", kNoSettings.path());
    EXPECT_EQ(r.status, 164);
    EXPECT_NE(r.text.find("Error Fichero no encontrado: VTCLCFIX.DAT"), std::string::npos) << r.text;
}

TEST(Ventalio, AMissingDictionaryIs164WithItsName) {
    // kEmpty lacks both files, yet the message names VTDICC.DAT, so the dictionary is looked for
    // before the settings file.
    const RunResult r = run_ventalio("", kEmpty.path());
    EXPECT_EQ(r.status, 164);
    EXPECT_NE(r.text.find("Error Fichero no encontrado(DataFile): VTDICC.DAT"), std::string::npos) << r.text;
}

TEST(Ventalio, HelpPrintsTheUsage) {
    // The last form is single-quoted because the arguments pass through the shell, where an
    // unquoted /? is a file pattern.
    for (const char* arg : {"--help", "-h", "-?", "'/?'"}) {
        const RunResult r = run_ventalio(arg, kEmpty.path(), Collect::Out);
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_NE(r.text.find("Uso: ventalio"), std::string::npos) << r.text;
        EXPECT_NE(r.text.find("\"/DPATH:'/srv/tienda/defs'\""), std::string::npos);
        for (const char* option : {"/APNAME:", "/RUN:", "/TRACE:", "/PASSW:"})
            EXPECT_NE(r.text.find(option), std::string::npos) << option;
    }
}

}  // namespace

// A procedure file written into the shop folder for one test.
void write_procedure(const std::string& name, const std::string& text) {
    // ASSERT_NE inside a void helper returns from write_procedure only; the calling test goes on.
    // The file is opened in binary so CR LF ends stay as written.
    FILE* f = std::fopen((kShop.path() + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string read_shop_file(const std::string& name) {
    std::string text;
    // An unreadable or missing file answers an empty string, so the comparison fails instead of
    // the test crashing.
    if (FILE* f = std::fopen((kShop.path() + "/" + name).c_str(), "rb")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

TEST(Ventalio, RunOptionRunsAProcedureThatWritesItsLines) {
    // Removed first so the check cannot pass on what an earlier run in this process left in the
    // shared folder.
    std::filesystem::remove(kShop.path() + "/SALIDA.TXT");
    write_procedure("X.PDC", "WRITE('SALIDA.TXT';-1;'uno'+FN$CHRS(13)+FN$CHRS(10))\r\n"
                             "WRITE('SALIDA.TXT';-1;'dos'+FN$CHRS(13)+FN$CHRS(10))\r\nEND\r\n");
    // The outer double quotes keep the single-quoted value one shell word; the program receives
    // the single quotes, and, per the comment in RunCommandsThatAreNotDefinedExit163, a quoted
    // value keeps its case.
    const RunResult r = run_ventalio("\"/RUN:'PrcExec X.PDC'\"", kShop.path());
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read_shop_file("SALIDA.TXT"), "uno\r\ndos\r\n");
    EXPECT_EQ(r.text.find("men\xC3\xBA principal"), std::string::npos);   // no menu session
}

TEST(Ventalio, AProcedureStoppedByACommandShowsItsLineAndExits148) {
    write_procedure("Y.PDC", "A=1\r\nB=2\r\nPRINT 'A'\r\nC=3\r\n");
    // Here the shell strips the double quotes, so the program receives /RUN:PrcExec Y.PDC; PRINT
    // on the third line stops the run, after A=1 and B=2 have run.
    const RunResult r = run_ventalio("/RUN:\"PrcExec Y.PDC\"", kShop.path());
    EXPECT_EQ(r.status, 148);
    EXPECT_NE(r.text.find("FEATUREREMOVED"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("Line: 3 (+ remmarks):"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("PRINT 'A'"), std::string::npos) << r.text;
}

TEST(Ventalio, TraceBit8WritesOneLinePerStatement) {
    std::filesystem::remove(kShop.path() + "/PrcLog.txt");
    write_procedure("T.PDC", "X=1\r\nY=2\r\nEND\r\n");
    const RunResult r = run_ventalio("/TRACE:8 \"/RUN:'PrcExec T.PDC'\"", kShop.path());
    EXPECT_EQ(r.status, 0) << r.text;
    // One line per statement: its number, a tab, then the statement text; END is traced with a
    // trailing space, as "3\tEND \r\n".
    EXPECT_EQ(read_shop_file("PrcLog.txt"), "1\t X=1\r\n2\t Y=2\r\n3\tEND \r\n");
}

TEST(Ventalio, RunCommandsThatAreNotDefinedExit163) {
    // An unquoted value is put in capitals, so its type name no longer matches.
    for (const char* args : {"/RUN:ExpEval", "\"/RUN:'Accept FD$=x'\"", "\"/RUN:'Nada'\""}) {
        const RunResult r = run_ventalio(args, kShop.path());
        EXPECT_EQ(r.status, 163) << args;
        EXPECT_NE(r.text.find("Proceso no definido"), std::string::npos) << args << r.text;
    }
}

TEST(Ventalio, RunEvaluatesExpressions) {
    std::filesystem::remove(kShop.path() + "/E.TXT");
    // In C++ \\\" becomes \" for the shell, which turns it into a plain double quote inside the
    // single-quoted value, so the expression reads WRITE("E.TXT";-1;"hecho").
    RunResult r = run_ventalio("\"/RUN:'ExpEval,WRITE(\\\"E.TXT\\\";-1;\\\"hecho\\\")'\"", kShop.path());
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read_shop_file("E.TXT"), "hecho");
    // FN#SLEN with no argument is reported as a syntax error with the expression and status 147.
    r = run_ventalio("\"/RUN:'ExpEval FN#SLEN()'\"", kShop.path());
    EXPECT_EQ(r.status, 147) << r.text;
    EXPECT_NE(r.text.find("SINTAXERROR(ExpExec): FN#SLEN()"), std::string::npos) << r.text;
}

namespace {

// Runs with an action script written into the shop folder.
RunResult run_scripted(const std::string& args, const std::string& script) {
    // setenv changes this process's environment, which the shell started by popen inherits; it is
    // unset after the run so later tests do not play this script.
    write_procedure("run.script", script);
    ::setenv("VENTALIO_SCRIPT", (kShop.path() + "/run.script").c_str(), 1);
    const RunResult r = run_ventalio(args, kShop.path());
    ::unsetenv("VENTALIO_SCRIPT");
    return r;
}

TEST(Ventalio, FontSetMovesThePickedFontFirstInTheFontFile) {
    // The lines mix LF, CR LF and a missing final end; the rewritten file ends each line with CR
    // LF and puts the second font first, the others keeping their order.
    write_procedure("QVFONT.PPN", "24;12;NORMAL;Lucida Console\n20;10;BOLD;Courier New\r\n16;8;;DejaVu Sans Mono");
    const RunResult r = run_scripted("\"/RUN:'FontSet'\"", "pick 2\n");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read_shop_file("QVFONT.PPN"),
              "20;10;BOLD;Courier New\r\n24;12;NORMAL;Lucida Console\r\n16;8;;DejaVu Sans Mono\r\n");
    // A cancelled list changes nothing.
    EXPECT_EQ(run_scripted("\"/RUN:'FontSet'\"", "pick 0\n").status, 0);
    EXPECT_EQ(read_shop_file("QVFONT.PPN"),
              "20;10;BOLD;Courier New\r\n24;12;NORMAL;Lucida Console\r\n16;8;;DejaVu Sans Mono\r\n");
    std::filesystem::remove(kShop.path() + "/QVFONT.PPN");
    // With the font file gone the run stops with 164 and names the file.
    const RunResult missing = run_scripted("\"/RUN:'FontSet'\"", "pick 1\n");
    EXPECT_EQ(missing.status, 164);
    EXPECT_NE(missing.text.find("QVFONT.PPN"), std::string::npos) << missing.text;
}

TEST(Ventalio, PrcExecWithAPatternRunsThePickThenEndsWhenTheScriptIsOver) {
    std::filesystem::remove(kShop.path() + "/PICKED.TXT");
    write_procedure("AA_PICK.PDC", "WRITE('PICKED.TXT';-1;'uno')\r\nEND\r\n");
    // The pattern opens a list of matching procedures; pick 1 takes its first entry, and
    // PICKED.TXT shows that AA_PICK.PDC ran.
    const RunResult r = run_scripted("\"/RUN:'PrcExec AA_*.PDC'\"", "pick 1\n");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read_shop_file("PICKED.TXT"), "uno");
}

TEST(Ventalio, AScriptThatCannotBePlayedStopsTheStart) {
    const RunResult bad = run_scripted("\"/RUN:'FontSet'\"", "pick 1\nwave hello\n");
    EXPECT_EQ(bad.status, 163);
    EXPECT_NE(bad.text.find("run.script:2"), std::string::npos) << bad.text;
    ::setenv("VENTALIO_SCRIPT", "/nonexistent/run.script", 1);
    const RunResult missing = run_ventalio("\"/RUN:'FontSet'\"", kShop.path());
    ::unsetenv("VENTALIO_SCRIPT");
    EXPECT_EQ(missing.status, 164);
    EXPECT_NE(missing.text.find("/nonexistent/run.script"), std::string::npos) << missing.text;
}

std::string read_file(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

// What `make run` plays without a display: the bundled demo script runs to
// its end, shows delivery note 000002 down to its second line, and leaves
// every record file of the shop as it was.
TEST(Ventalio, TheDemoScriptShowsADeliveryNoteAndChangesNoRecord) {
    // A fresh copy of the bundled shop, so the record files compared below are not touched by what
    // other tests wrote into kShop.
    const vtl::test::ScratchFolder shop("vtl_demo_", true);
    const RunResult r = vtl::test::run_program("ventalio", "\"/DPATH:'" + shop.path() + "'\"", shop.path(), Collect::Err,
                                               "", "VENTALIO_SCRIPT=demo.script VENTALIO_TRANSCRIPT=t.txt");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("Men\xC3\xBA: Documentos > Albaranes\nOrden: LnManMain ALBARAN\nRespuesta: 0\n"),
              std::string::npos)
        << r.text;
    const std::string transcript = read_file(shop.path() + "/t.txt");
    for (const char* shown : {"\"Bar El Rinc\xC3\xB3n\"", "\"PAN-00001\"", "\" 2 / 2\"", "\"31,90\""})
        EXPECT_NE(transcript.find(shown), std::string::npos) << shown;
    const std::filesystem::path source = std::filesystem::path(VENTALIO_SOURCE_DIR) / "apps" / "ventalio";
    // Every .FD and .DIR file of the source shop is compared with its copy after the run; a file
    // the run removed reads as empty and so fails the comparison.
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".FD" && ext != ".DIR") continue;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(read_file(shop.path() + "/" + name), read_file(entry.path().string())) << name;
    }
}

}  // namespace
