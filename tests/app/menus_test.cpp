// The menu session as a user meets it: the program started on a copy of a
// shop with the headless window layer, an action script as the person and
// the transcript of what the windows did; the RUN and INPUT options for
// runs without anyone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/run_program.h"
#include "docs_blocks.h"
#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;
using vtl::test::Collect;
using vtl::test::Contents;
using vtl::test::RunResult;
using vtl::test::ScratchFolder;

// Folder of the golden copies; the test that plays the full script compares the whole transcript
// against menu.transcript here, and the definition-form test compares only its bar lines against
// the same file.
const std::string kFixtures = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop";

// A file that cannot be opened reads as an empty string, because inserting its unopened buffer
// extracts nothing, so later comparisons fail instead of throwing.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the file is complete before any
// program is started. Binary mode keeps the "\r\n" endings exactly as given.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The main window's caption holds today's date and the current folder.
std::string without_caption(const std::string& transcript) {
    // The pattern stops at the first quote, so only the caption text is replaced. The golden
    // transcript must therefore hold the literal "(caption)" in its place.
    return std::regex_replace(transcript, std::regex("open Mant \"[^\"]*\""), "open Mant \"(caption)\"");
}

// Looks only at the folder's own entries, not subfolders, and stops at the first ".lock" file
// found.
bool lock_files_in(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".lock") return true;
    return false;
}

// Runs ventalio in the folder with a script (the file "s.script" written
// there) and a transcript "t.txt"; collects standard error.
RunResult run_scripted(const ScratchFolder& folder, const std::string& script, const std::string& args = "") {
    // The fixed name means each call overwrites the script of the previous one in the same folder.
    write(folder.path() + "/s.script", script);
    return vtl::test::run_program("ventalio", args, folder.path(), Collect::Err,
                                  "", "VENTALIO_SCRIPT=s.script VENTALIO_TRANSCRIPT=t.txt");
}

// The search resumes one character after each hit, so overlapping hits are counted: "aa" occurs 3
// times in "aaaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(MenuSession, TheFixturesMenuRunsItsItemsAndTheExhaustedScriptEndsTheSession) {
    const ScratchFolder shop("vtl_menu_fixture_", Contents::TestShop);
    // The item ids are played in order; the '#' line only labels them.
    const RunResult r = run_scripted(shop,
                                     "# Exportar (PrcExec), Contar twice, Anotar (brackets), Altas (Accept), Ficha\n"
                                     "menu 1501\nmenu 1502\nmenu 1502\nmenu 1503\nmenu 1500\nmenu 1504\n");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read(shop.path() + "/EXPORTA.TXT"), "exportado");
    // The brackets were expanded when the item was chosen, after two counts.
    EXPECT_TRUE(fs::exists(shop.path() + "/cuenta2.txt")) << r.text;
    // Accept is not served: said plainly, and the session went on; Ficha
    // opened the customers' window, which the script's end closed.
    EXPECT_EQ(count(r.text, "Proceso no definido"), 2u) << r.text;   // one box, one answer
    // The command the Ficha item issued and its reply appear together on standard error; reply 0
    // means the customers' window ran.
    EXPECT_NE(r.text.find("Orden: MantMain CLIENTES\nRespuesta: 0"), std::string::npos) << r.text;
    // Ending the session by exhausting the script must still release every lock it took.
    EXPECT_FALSE(lock_files_in(shop.path()));
    EXPECT_EQ(without_caption(read(shop.path() + "/t.txt")), read(kFixtures + "/menu.transcript"));
}

TEST(MenuSession, TheCaptionLineNamesTheApplicationAndItsFolder) {
    const ScratchFolder shop("vtl_menu_caption_", Contents::BundledShop);
    const RunResult r = run_scripted(shop, "");
    EXPECT_EQ(r.status, 0) << r.text;
    const std::string transcript = read(shop.path() + "/t.txt");
    // The lambda lets the match be const. The match refers into `transcript`, which is a named
    // local that outlives it.
    const std::smatch found = [&] {
        std::smatch m;
        std::regex_search(transcript, m, std::regex("open Mant \"([^\"]*)\""));
        return m;
    }();
    // Stops here when no caption was found, so found[1] below is never read from an empty match.
    ASSERT_FALSE(found.empty()) << transcript;
    // " title  |  date  |  database folder |  host  "
    EXPECT_TRUE(std::regex_match(found[1].str(),
                                 std::regex(" Ventalio para Windows B\xC3\xA1sico  \\|  [0-9/-]+  \\|  .*vtl_menu_caption_.* "
                                            "\\|  ventalio\\.example  ")))
        << found[1];
    // Each top-level title carries its '&' access key as the transcript records it.
    for (const char* title : {"&Ficheros", "&Documentos", "&Informes", "&Utilidades", "&Ayuda"})
        EXPECT_NE(transcript.find("popup \"" + std::string(title) + "\""), std::string::npos) << title;
    // The transcript holds the label in UTF-8, hence the two bytes for the accented letter.
    EXPECT_NE(transcript.find("item 1501 \"&Art\xC3\xAD" "culos\""), std::string::npos);
    EXPECT_NE(transcript.find("control 1 1000 image"), std::string::npos) << transcript;
}

TEST(MenuSession, TheCloseBoxAsksAndOnlyYesEnds) {
    const ScratchFolder shop("vtl_menu_close_", Contents::TestShop);
    // No stays; Yes ends before the script's last line is played.
    const RunResult r = run_scripted(shop, "close\nanswer N\nclose\nanswer S\nmenu 1501\n");
    EXPECT_EQ(r.status, 0) << r.text;
    // The reminder box appears once per close, both for the No and for the Yes.
    EXPECT_EQ(count(r.text, "Recuerde sus Copias de Seguridad"), 2u) << r.text;
    // Menu 1501 writes EXPORTA.TXT in the test shop, so its absence shows that the line after the
    // Yes was never played.
    EXPECT_FALSE(fs::exists(shop.path() + "/EXPORTA.TXT"));
}

TEST(MenuSession, F1AndTheAboutItemOfTheBundledShop) {
    const ScratchFolder shop("vtl_menu_help_", Contents::BundledShop);
    // F1 on the main window, then the About item.
    const RunResult r = run_scripted(shop, "key F1\nmenu 1514\n");
    EXPECT_EQ(r.status, 0) << r.text;
    // No viewer starts without a display: one line names it and the page.
    EXPECT_NE(r.text.find("xdg-open mostrar\xC3\xAD" "a " + shop.path() + "/Help/VTindex.html\n"), std::string::npos)
        << r.text;
    EXPECT_NE(r.text.find("Acerca de: Ventalio"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("Version 2.20 ( ES 2 1700)"), std::string::npos) << r.text;
}

// Ficheros > Alta de cliente of the bundled shop: the form refuses a code
// that already has a customer, takes the new one with only what was typed
// (nothing of the record read before it), and Esc stores nothing.
TEST(MenuSession, TheBundledShopsCustomerEntryAddsOneCustomer) {
    const ScratchFolder shop("vtl_menu_alta_", Contents::BundledShop);
    // The customer file is taken before the run, so the comparison below can show that only an
    // appended record differs.
    const std::string before = read(shop.path() + "/clientes.FD");
    const RunResult r = run_scripted(shop,
                                     "menu 1502\ntype 000001\nkey Enter\ntype 000006\nkey Enter\n"
                                     "type Taller G\xC3\xB3mez\nkey Enter\nkey Ctrl+End\n"
                                     "menu 1502\ntype 000007\nkey Enter\ntype Nadie\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.text;
    // The first code, 000001, is refused exactly once; 000006 is then accepted.
    EXPECT_EQ(count(r.text, "Escriba un c\xC3\xB3" "digo que no tenga ya otro cliente"), 1u) << r.text;
    const std::string after = read(shop.path() + "/clientes.FD");
    ASSERT_GT(after.size(), before.size());
    // All earlier bytes are unchanged, so the new customer was appended and not written over
    // another record.
    EXPECT_EQ(after.compare(0, before.size(), before), 0);   // the others untouched
    const std::string added = after.substr(before.size());
    EXPECT_EQ(added.size(), 112u) << added;
    // The record starts with the 6-character code and the name padded to 30 in CP1252, where ó is
    // one byte: "Taller Gómez" is 12 characters plus 18 spaces.
    EXPECT_EQ(added.substr(0, 36), std::string("000006Taller G\xF3mez") + std::string(18, ' '));
    // Nothing of Ferreter\xEDa L\xF3pez, the record open before, came with it.
    EXPECT_EQ(added.find("B50123456"), std::string::npos) << added;
    // The second entry was left with Esc, so its code must not be stored anywhere in the added
    // bytes.
    EXPECT_EQ(added.find("000007"), std::string::npos);
}

TEST(MenuSession, TooManyItemsAreShownOnceAndTheFirstTwoHundredWork) {
    const ScratchFolder shop("vtl_menu_many_", Contents::TestShop);
    std::string menu = "Todo\r\n";
    for (int i = 0; i < 205; ++i) menu += "\tN" + std::to_string(i) + ",ExpEval WRITE('n" + std::to_string(i) + ".txt',0,'x')\r\n";
    write(shop.path() + "/P0MENU.PMT", menu);
    // The ids of the 200 working items end at 1699, which writes n199.txt; 1700 would be N200,
    // which has no working item.
    const RunResult r = run_scripted(shop, "menu 1699\nmenu 1700\n");
    EXPECT_EQ(r.status, 0) << r.text;
    // The complaint naming P0MENU comes once for the session, not once per menu command.
    EXPECT_EQ(count(r.text, "P0MENU"), 1u) << r.text;
    EXPECT_TRUE(fs::exists(shop.path() + "/n199.txt"));
    EXPECT_FALSE(fs::exists(shop.path() + "/n200.txt"));
}

TEST(MenuSession, AShopWithoutAMenuFileOpensTheWindowWithoutABar) {
    const ScratchFolder shop("vtl_menu_none_", Contents::TestShop);
    // Without the line-form menu file, and with no definition form in the folder, the window has
    // no bar.
    fs::remove(shop.path() + "/P0MENU.PMT");
    const RunResult r = run_scripted(shop, "key F1\n");
    EXPECT_EQ(r.status, 0) << r.text;
    const std::string transcript = read(shop.path() + "/t.txt");
    EXPECT_NE(transcript.find("open Mant"), std::string::npos);
    EXPECT_EQ(transcript.find("menubar"), std::string::npos);
    // No help pages either: the box says which.
    EXPECT_NE(r.text.find("Pagina de Ayuda no definida\nVTindex.html"), std::string::npos) << r.text;
}

TEST(MenuSession, WithoutDisplayOrScriptOrRunNoOneIsShownTheMenu) {
    const ScratchFolder shop("vtl_menu_nobody_", Contents::TestShop);
    const RunResult r = vtl::test::run_program("ventalio", "", shop.path(), Collect::Err);
    // Status 255 is the program's answer when there is no display, no script and no RUN option.
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.text.find("no hay a qui\xC3\xA9n mostrar el men\xC3\xBA"), std::string::npos) << r.text;
    EXPECT_FALSE(lock_files_in(shop.path()));
}

TEST(RunOption, EachWindowTypeAnswersAsServedOrNotYet) {
    const ScratchFolder shop("vtl_menu_run_", Contents::TestShop);
    struct Case {
        const char* args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"\"/RUN:'ExpEval WRITE(\\\"w.txt\\\",0,\\\"escrito\\\")'\"", 0, ""},
        {"\"/RUN:'MantMain CLIENTES'\"", 0, ""},
        {"\"/RUN:'MantMain NADA'\"", 164, "NADA.PAN"},
        {"\"/RUN:'LnManMain ALBARAN'\"", 0, ""},
        {"\"/RUN:'LnManMain FACTURAS'\"", 164, "FACTURAS.PAN"},
        {"\"/RUN:'Report LISTCLI'\"", 163, "Proceso no definido"},
        // The backup window with nobody to choose its folder; a mode it lacks.
        {"\"/RUN:'Copy 0'\"", 0, "Cancelado por el usuario"},
        {"\"/RUN:'Copy 7'\"", 148, "Copy 7"},
        // Unquoted, the value is in capitals: no type is called EXPEVAL.
        {"/RUN:ExpEval", 163, "Proceso no definido"},
        {"\"/RUN:'FileTrans'\"", 148, "FileTransWizzard"},
        {"\"/RUN:'Help 1'\"", 0, "Version 2.20"},
        // _TRACE 0x100 shows the about box once at start-up.
        {"/TRACE:257 \"/RUN:'ExpEval 1'\"", 0, "Version 2.20 ( ES 2 1700)"},
    };
    // All cases share one shop, and w.txt is written by the first case; the check after the loop
    // depends on that.
    for (const Case& c : cases) {
        const RunResult r = vtl::test::run_program("ventalio", c.args, shop.path(), Collect::Err);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.text;
        // An empty expected text is found at position 0, so those cases check only the status.
        EXPECT_NE(r.text.find(c.says), std::string::npos) << c.args << "\n" << r.text;
    }
    EXPECT_EQ(read(shop.path() + "/w.txt"), "escrito");
}

TEST(InputOption, LinesRunInOrderBeforeRun) {
    const ScratchFolder shop("vtl_menu_input_", Contents::TestShop);
    // The bracketed names are expanded when each line runs, so the file records the handles in use
    // then.
    write(shop.path() + "/in.txt",
          "ExpEval WRITE('log.txt',-1,'in=[_INHND] out=[_OUTHND];')\r\n"
          "ExpEval WRITE('log.txt',-1,'second;')\r\n");
    const RunResult r = vtl::test::run_program(
        "ventalio", "\"/INPUT:'in.txt'\" \"/OUTPUT:'o.txt'\" \"/RUN:'ExpEval WRITE(\\\"log.txt\\\",-1,\\\"run=[_INHND]\\\")'\"",
        shop.path(), Collect::Err);
    EXPECT_EQ(r.status, 0) << r.text;
    const std::string log = read(shop.path() + "/log.txt");
    // Mode -1 appends, so the log shows the order: both input lines first, with a nonzero input
    // handle and output handle 1, then the RUN command with input handle 0.
    EXPECT_TRUE(std::regex_match(log, std::regex("in=[1-9][0-9]* out=1;second;run=0"))) << log;
}

TEST(InputOption, TheFirstFailingLineStopsTheRestAndRun) {
    const ScratchFolder shop("vtl_menu_input_fail_", Contents::TestShop);
    struct Case {
        const char* lines;
        int status;
    };
    // A line that does not parse answers 147; an empty line answers 163. In both cases the third
    // line must not run.
    const Case cases[] = {
        {"ExpEval WRITE('a.txt',-1,'1')\r\nExpEval 1+\r\nExpEval WRITE('a.txt',-1,'2')\r\n", 147},
        // An empty line is a command with no type.
        {"ExpEval WRITE('a.txt',-1,'1')\r\n\r\nExpEval WRITE('a.txt',-1,'2')\r\n", 163},
    };
    for (const Case& c : cases) {
        // The shop is shared between cases, so each case starts without the output of the last
        // one.
        fs::remove(shop.path() + "/a.txt");
        fs::remove(shop.path() + "/r.txt");
        write(shop.path() + "/in.txt", c.lines);
        const RunResult r = vtl::test::run_program(
            "ventalio", "\"/INPUT:'in.txt'\" \"/RUN:'ExpEval WRITE(\\\"r.txt\\\",0,\\\"x\\\")'\"", shop.path(),
            Collect::Err);
        EXPECT_EQ(r.status, c.status) << r.text;
        // Only the first line ran; had the third one run, its append would have made the file
        // longer than "1".
        EXPECT_EQ(read(shop.path() + "/a.txt"), "1");
        // r.txt is written only by the RUN command, so its absence shows RUN was skipped after the
        // failure.
        EXPECT_FALSE(fs::exists(shop.path() + "/r.txt"));
    }
}

TEST(InputOption, WithoutRunOrScriptTheLinesRunThenNoOneIsShownTheMenu) {
    const ScratchFolder shop("vtl_menu_input_only_", Contents::TestShop);
    write(shop.path() + "/in.txt", "ExpEval WRITE('a.txt',-1,'1')\r\n");
    const RunResult r = vtl::test::run_program("ventalio", "\"/INPUT:'in.txt'\"", shop.path(), Collect::Err);
    // The input lines ran, then the session ended as it does with nobody to show the menu.
    EXPECT_EQ(r.status, 255) << r.text;
    EXPECT_EQ(read(shop.path() + "/a.txt"), "1");
}

}  // namespace

namespace {

// Keeps only lines that start with "menu", which also takes in "menubar" lines, so captions and
// controls are left out of the comparison.
std::string menu_lines(const std::string& transcript) {
    std::string out;
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("menu", 0) == 0) out += line + "\n";
    return out;
}

TEST(MenuSession, TheDefinitionFormBuildsTheSameBarAsTheLineForm) {
    const ScratchFolder shop("vtl_menu_ppn_", Contents::TestShop);
    fs::remove(shop.path() + "/P0MENU.PMT");
    // With the .PMT removed, the menu is built from this definition-form file.
    fs::copy_file(shop.path() + "/MENUDEF.PPN", shop.path() + "/P0MENU.PPN");
    // Exportar, then Ficha, whose unquoted entry reads MANTMAIN.
    const RunResult r = run_scripted(shop, "menu 1501\nmenu 1504\n");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(read(shop.path() + "/EXPORTA.TXT"), "exportado");
    // The entry is unquoted, so the type arrives in capitals; no type is called MANTMAIN, and the
    // answer is 163.
    EXPECT_NE(r.text.find("Orden: MANTMAIN CLIENTES\nRespuesta: 163, Proceso no definido"), std::string::npos) << r.text;
    const std::string bar = menu_lines(read(shop.path() + "/t.txt"));
    // Guards against both sides being empty, which would make the equality below pass with no bar
    // at all.
    EXPECT_FALSE(bar.empty());
    EXPECT_EQ(bar, menu_lines(read(kFixtures + "/menu.transcript")));
}

TEST(MenuSession, ADefinitionMenuThatFailsIsShownAndTheWindowOpensWithoutABar) {
    const ScratchFolder shop("vtl_menu_ppn_bad_", Contents::TestShop);
    fs::remove(shop.path() + "/P0MENU.PMT");
    write(shop.path() + "/P0MENU.PPN", "01 CALLER$=2,9\r\n02 MENU$=\"A,x\"\r\n");
    const RunResult r = run_scripted(shop, "");
    EXPECT_EQ(r.status, 0) << r.text;
    // The failure is shown naming the definition file, and the session still opens its window.
    EXPECT_NE(r.text.find("Fichero no encontrado: P0MENU.PPN:9"), std::string::npos) << r.text;
    EXPECT_EQ(read(shop.path() + "/t.txt").find("menubar"), std::string::npos);
}

}  // namespace


namespace {

// The examples of docs/menus.md, run as written in a copy of the test shop.
TEST(MenuDocs, EveryExampleRunsAsWritten) {
    const ScratchFolder shop("vtl_menu_docs_", Contents::TestShop);
    int runs = 0;
    for (const vtl::test::DocBlock& b : vtl::test::doc_blocks(vtl::test::doc_page("menus.md"))) {
        // A block's info string is "kind name"; with no space, the name is empty.
        const std::size_t blank = b.info.find(' ');
        const std::string kind = b.info.substr(0, blank);
        const std::string name = blank == std::string::npos ? "" : b.info.substr(blank + 1);
        std::string text;
        // Script blocks keep "\n" endings; menu and definition blocks get "\r\n" and are converted
        // to CP1252 before writing.
        for (const std::string& line : b.lines) text += line + (kind == "script" ? "\n" : "\r\n");
        if (kind == "menu") write(shop.path() + "/" + name + ".PMT", vtl::platform::utf8_to_cp1252(text));
        if (kind == "definitions") {
            // Removing the .PMT of the same name makes the program read the definition form, as in
            // the definition-form test above.
            fs::remove(shop.path() + "/" + name + ".PMT");
            write(shop.path() + "/" + name + ".PPN", vtl::platform::utf8_to_cp1252(text));
        }
        if (kind == "script") write(shop.path() + "/" + name, text);
        // Blocks are taken in page order, so files written by earlier blocks exist when a later
        // console block runs.
        if (kind != "console") continue;
        for (std::size_t i = 0; i < b.lines.size(); ++i) {
            if (b.lines[i].rfind("$ ", 0) != 0) continue;
            // "$ NAME=VALUE ... ventalio ARGS"
            std::istringstream words(b.lines[i].substr(2));
            std::string word, variables, args;
            bool program = false;
            // Words with '=' before the program are environment settings, the first other word is
            // the program (its name is not used), and the rest are arguments. "$ A=1 ventalio
            // /RUN:x" gives variables "A=1 " and args "/RUN:x". Splitting on whitespace rejoins
            // arguments with single spaces.
            while (words >> word) {
                if (!program && word.find('=') != std::string::npos) variables += word + " ";
                else if (!program) program = true;
                else args += (args.empty() ? "" : " ") + word;
            }
            std::string expected;
            int status = 0;
            // The expected output runs up to the next "$ " line. A line "(exit 163)" sets the
            // status to 163, since atoi stops at the ')'; every other line is expected output.
            for (std::size_t k = i + 1; k < b.lines.size() && b.lines[k].rfind("$ ", 0) != 0; ++k) {
                if (b.lines[k].rfind("(exit ", 0) == 0) status = std::atoi(b.lines[k].c_str() + 6);
                else expected += b.lines[k] + "\n";
            }
            const RunResult r = vtl::test::run_program("ventalio", args, shop.path(), Collect::Err, "", variables);
            EXPECT_EQ(r.status, status) << b.lines[i];
            // Trailing blanks are dropped from the program's output before it is compared with the
            // page's lines.
            EXPECT_EQ(vtl::test::without_trailing_blanks(r.text), expected) << b.lines[i];
            ++runs;
        }
    }
    // The page must hold exactly three console commands, so a dropped or added example is noticed.
    EXPECT_EQ(runs, 3);
}

}  // namespace

namespace {

// F1 on the customer form's name field: the field's section of the help
// text file its HELP$ names.
TEST(FieldHelp, F1OnTheCustomerFormShowsTheNameFieldsSection) {
    const ScratchFolder shop("vtl_menu_field_help_", Contents::TestShop);
    // Tab moves to the name field, F1 asks for its help, and Esc closes the form.
    write(shop.path() + "/s.script", "key Tab\nkey F1\nkey Esc\n");
    const RunResult r = vtl::test::run_program("ventalio", "\"/RUN:'AcceptRun CLIENTE,0,-1,-1'\"", shop.path(),
                                               Collect::Err, "", "VENTALIO_SCRIPT=s.script");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("Nombre del cliente: Escriba el nombre completo del cliente,\n"
                          "tal como aparecer\xC3\xA1 en las facturas."),
              std::string::npos)
        << r.text;
}

}  // namespace
