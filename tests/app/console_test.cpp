// Runs ventalio-console as an author would and checks the lines it prints
// and how it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/run_program.h"

namespace {

using vtl::test::Collect;
using vtl::test::RunResult;

// kShop is filled as a shop, so start-up finds its settings there; kEmpty is left empty, so
// start-up fails there before any expression is read.
const vtl::test::ScratchFolder kShop("vtl_console_shop_", true);
const vtl::test::ScratchFolder kEmpty("vtl_console_empty_", false);

// Runs the console in the given folder and feeds input on standard input. The arguments are
// written with shell quoting, and only standard output is collected, together with the exit
// status.
RunResult run_console(const std::string& args, const std::string& input = "",
                      const std::string& folder = kShop.path()) {
    return vtl::test::run_program("ventalio-console", args, folder, Collect::Out, input);
}

TEST(Console, EachExpressionPrintsOneLine) {
    // Each -e gives one line, in order: 1/3 shows as .33, the two strings join, and the unfinished
    // 2+ gives an error line. The status is that error's code, 147.
    const RunResult r = run_console("-e \"1/3\" -e \"'ab'+'cd'\" -e \"2+\"");
    EXPECT_EQ(r.text, ".33\nabcd\nerror 147: Error SINTAXERROR(ExpExec): 2+\n");
    EXPECT_EQ(r.status, 147);
}

TEST(Console, EveryAnswerKeepsToOneLine) {
    // An error in the middle does not stop later expressions: 1+1 still answers 2 between the
    // error lines. Single quotes keep the shell from touching the $.
    const RunResult r = run_console("-e \"_#(2)='12345678'\" -e 'FN$TRIM()' -e \"'abc\" -e '1+1' -e '_$(20;-1)'");
    EXPECT_EQ(r.text,
              "error 128: Error Tipos Incompatibles(ExpExec): _#(2)='12345678'\n"
              "error 147: Error SINTAXERROR(ExpExec): FN$TRIM()\n"
              "error 147: Error SINTAXERROR(ExpExec): 'abc\n"
              "2\n"
              "error 147: Error SINTAXERROR(ExpExec): _$(20;-1)\n");
    // A failing call inside a larger expression: each level's text once,
    // the line ends of the message shown as " | ".
    const RunResult nested = run_console("-e \"'x'+FN\\$TRIM()\" -e \"FN\\$CHRS(13;1)+FN\\$CHRS(10;1)\"");
    // Inside double quotes the shell would expand $, hence \\$. The second expression is a
    // carriage return followed by a line feed, and the pair prints as a single " | " so the answer
    // still takes one line.
    EXPECT_EQ(nested.text,
              "error 147: Error SINTAXERROR(ExpExec): FN$TRIM() | 'x'+FN$TRIM()\n"
              " | \n");
}

TEST(Console, ALoopThatNeverEndsIsAnErrorAndTheSessionGoesOn) {
    // The endless loop's error, code 129, becomes the status, yet 1+1 after it is still answered.
    const RunResult r = run_console("-e 'FN#ACUM(1;10)' -e '1+1'");
    EXPECT_EQ(r.text, "error 129: Error Fallo de loop(ExpExec): FN#ACUM(1;10)\n2\n");
    EXPECT_EQ(r.status, 129);
}

TEST(Console, AnAnswerThatCannotBeWrittenEndsWith131) {
    // Standard output goes to /dev/full, where every write fails, and 2>&1 sends standard error
    // there too. The trailing echo prints the console's status into the pipe.
    const std::string command = "cd '" + kShop.path() + "' && '" + std::string(VENTALIO_BIN_DIR) +
                                "/ventalio-console' -e 1 -e 2 >/dev/full 2>&1; echo \" $?\"";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    // Standard error went to /dev/full as well: only the status is seen.
    EXPECT_EQ(out, " 131\n");
    // Redirections apply left to right: standard error is first joined to the pipe, then only
    // standard output goes to /dev/full. So the console's complaint about its output reaches the
    // test.
    const std::string to_err = "cd '" + kShop.path() + "' && '" + std::string(VENTALIO_BIN_DIR) +
                               "/ventalio-console' -e 1 2>&1 >/dev/full";
    p = popen(to_err.c_str(), "r");
    ASSERT_NE(p, nullptr);
    out.clear();
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    EXPECT_NE(out.find("no se puede escribir la salida"), std::string::npos) << out;
}

TEST(Console, UnknownOptionsAreNamedOnStandardErrorAndIgnored) {
    // Collects standard error. Each unknown option is named once: --bogus as /bogus, and /FOO:BAR
    // without its value.
    const RunResult err = vtl::test::run_program("ventalio-console", "--bogus /FOO:BAR -e 1", kShop.path(),
                                                 Collect::Err);
    EXPECT_EQ(err.text,
              "Aviso: opci\xC3\xB3n desconocida /bogus, se ignora\n"
              "Aviso: opci\xC3\xB3n desconocida /FOO, se ignora\n");
    // The same arguments, read on standard output: the ignored options change neither the answer
    // nor the zero status.
    const RunResult out = run_console("--bogus /FOO:BAR -e 1");
    EXPECT_EQ(out.text, "1\n");
    EXPECT_EQ(out.status, 0);
}

TEST(Console, ExpressionsShareOneSession) {
    // The assignment answers its value, 12.5, and the next expression reads it back doubled. Zero
    // prints as an empty line, and a string prints without its quotes.
    const RunResult r = run_console("-e 'CV#=12.5' -e 'CV#*2' -e '0' -e \"'x'\"");
    EXPECT_EQ(r.text, "12.5\n25\n\nx\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Console, TextIsUtf8OutsideAndCodePageInside) {
    // Inside, "ñ" is one byte: its length and order are those of code page 1252.
    const RunResult r = run_console("-e \"'a\xC3\xB1o'+'!'\" -e \"'\xC3\xB1'>'z'\"");
    EXPECT_EQ(r.text, "a\xC3\xB1o!\n1\n");
}

TEST(Console, ReadsStandardInputWithoutExpressions) {
    // Lines end with LF or with CR LF, and the last has no line end at all; each is still
    // evaluated, one answer per line.
    const RunResult r = run_console("", "A#=2\nA#*3\r\n'a'*1\n7");
    EXPECT_EQ(r.text, "2\n6\nerror 128: Error Tipos Incompatibles(ExpExec): 'a'*1\n7\n");
    EXPECT_EQ(r.status, 128);  // the last answer of 128 or more
}

TEST(Console, StartsLikeVentalioWithTheShopsSettings) {
    // Both values come from the shop's settings loaded at start.
    const RunResult r = run_console("-e EMPRESA$ -e IVAGEN#");
    EXPECT_EQ(r.text, "Comercial Ventalio S.L.\n21\n");
}

TEST(Console, StartUpFailureEndsWithItsCodeAndEvaluatesNothing) {
    // kEmpty lacks what start-up needs, so nothing is printed.
    const RunResult r = run_console("-e 1", "", kEmpty.path());
    EXPECT_EQ(r.status, 164);  // the shop's mandatory settings file is missing
    EXPECT_EQ(r.text, "");
}

}  // namespace

namespace {

TEST(Console, ProceduresRunInOrderAmongExpressionsAndSayOnlyTheirFailures) {
    const vtl::test::ScratchFolder shop("vtl_console_proc_", true);
    // Binary mode keeps the CR LF line ends exactly as written.
    FILE* f = std::fopen((shop.path() + "/R.PDC").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("X=1\r\n2+3\r\nEND\r\n", f);
    std::fclose(f);
    // Each -p runs its procedures between the -e expressions, in command-line order. EXEC$ answers
    // 5, the procedure's last value. A -p prints nothing unless a procedure fails, as NOPE does.
    const RunResult r = run_console(
        "-e \"EXEC\\$('';'R.PDC')\" -e 'X=7' -p R.PDC -e X -p 'R.PDC,NOPE' -e 'FN#SLEN(\"abc\")'", "", shop.path());
    // X existed before the local run, so it keeps the value the run gave it.
    EXPECT_EQ(r.text, "5\n7\n1\nerror 147: Error SINTAXERROR: NOPE\n3\n");
    // The status is the code of the one failure, 147.
    EXPECT_EQ(r.status, 147);
}

}  // namespace

namespace {

TEST(Console, TheShopsClosingProcedureWritesItsLine) {
    const vtl::test::ScratchFolder shop("vtl_console_cierre_", true);
    // CIERRE.PDC comes with the shop. The -p run prints nothing, while EXEC$ prints the
    // procedure's line as its answer.
    const RunResult r = run_console("-p CIERRE.PDC -e \"EXEC\\$('';'CIERRE.PDC')\"", "", shop.path());
    EXPECT_EQ(r.text, "Comercial Ventalio S.L. - IVA general 21%\n");
    EXPECT_EQ(r.status, 0);
    // Binary reading keeps the CR LF line ends. The file holds two lines, one from each run, so a
    // run adds to the file rather than replacing it.
    std::ifstream in(shop.path() + "/CIERRE.TXT", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "Comercial Ventalio S.L. - IVA general 21%\r\nComercial Ventalio S.L. - IVA general 21%\r\n");
}

}  // namespace
