// Help text files and help pages: numbered sections (two digits below 100,
// four from 100 up) shown in an information box captioned with their first
// line, the search in the definitions and help folders with the language
// variant, and the box that says a page or section is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/env_table.h"
#include "docs_blocks.h"
#include "platform/text_codec.h"
#include "expr/expr_fixture.h"
#include "platform/headless.h"
#include "platform/os_path.h"
#include "platform/temp_folder.h"
#include "platform/transcript.h"
#include "platform/ui_session.h"
#include "shell/help.h"

namespace vtl::test {
namespace {

struct Box {
    std::string caption;
    std::string text;
};

class HelpTest : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        folder.make_dir("defs");
        folder.make_dir("Help");
        write("defs/VTHELP.HLP",
              "02 Nombre del cliente\r\n02 Escriba el nombre completo,\r\n02 como en las facturas.\r\n"
              "03 NIF\r\n0102 Nombre ampliado\r\n0102 El nombre de la ficha ampliada.\r\n"
              "99 Ultima de dos cifras\r\n");
        core::env_set(0, core::env::kDocPath, core::strval_of(runtime("defs")));
        core::env_set(0, core::env::kHelpPath, core::strval_of(runtime("Help")));
        core::env_set(0, core::env::kApName, core::strval_of("VTLAPL00"));
        core::env_set(0, core::env::kLangCode, core::strval_of("ES"));
        platform::headless_layer().set_box_sink(
            [this](std::string_view caption, std::string_view text) { boxes.push_back({std::string(caption), std::string(text)}); });
    }
    void TearDown() override {
        platform::headless_layer().set_box_sink(nullptr);
        ExprTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes) { folder.make_file(name, bytes); }
    std::string runtime(const std::string& name) const { return folder.runtime(name); }

    TempFolder folder;
    std::vector<Box> boxes;
};

TEST_F(HelpTest, ASectionShowsItsTitleAsCaptionAndTheRestAsText) {
    struct Case {
        const char* asked;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {"VTHELP.HLP,2", "Nombre del cliente", "Escriba el nombre completo,\r\ncomo en las facturas."},
        {"VTHELP.HLP,3", "NIF", ""},
        {"VTHELP.HLP,99", "Ultima de dos cifras", ""},
        // From 100 up the lines carry four digits.
        {"VTHELP.HLP,102", "Nombre ampliado", "El nombre de la ficha ampliada."},
        // No name: the application's help text file.
        {",2", "Nombre del cliente", "Escriba el nombre completo,\r\ncomo en las facturas."},
    };
    for (const Case& c : cases) {
        boxes.clear();
        EXPECT_EQ(shell::help_text_show(c.asked), 0) << c.asked;
        ASSERT_EQ(boxes.size(), 1u) << c.asked;
        EXPECT_EQ(boxes[0].caption, c.caption) << c.asked;
        EXPECT_EQ(boxes[0].text, c.text) << c.asked;
    }
}

TEST_F(HelpTest, AMissingSectionOrFileIs164NamingItAndShowsNothing) {
    for (const char* asked : {"VTHELP.HLP,7", "VTHELP.HLP,2000", "OTRO.HLP,2", "VTHELP.HLP,0"}) {
        EXPECT_EQ(shell::help_text_show(asked), core::err::kFileNotFound) << asked;
        EXPECT_NE(std::string(core::env_get(9, 9).view()).find(std::string(asked).substr(0, 6)), std::string::npos);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpTest, PagesAreFoundInTheHelpFolderAndInTheirLanguageVariant) {
    EXPECT_EQ(shell::help_find("VTindex.html"), "");
    write("Help/VTindex_es.html", "<p>hola</p>");
    EXPECT_EQ(shell::help_find("VTindex.html"), runtime("Help/VTindex_es.html"));
    write("defs/VTindex.html", "<p>hola</p>");
    EXPECT_EQ(shell::help_find("VTindex.html"), runtime("defs/VTindex.html"));
    EXPECT_EQ(shell::help_find(""), runtime("defs/VTHELP.HLP"));
}

TEST_F(HelpTest, MissingHelpPagesSayWhichPageWasLookedFor) {
    EXPECT_EQ(shell::help_pages("VT"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "P\xE1ginas de Ayuda");
    EXPECT_EQ(boxes[0].text, "Pagina de Ayuda no definida\r\nVTindex.html");
}

TEST_F(HelpTest, AHelpCommandWithParametersIsTheAboutBox) {
    core::env_set(0, core::env::kApDesc, core::strval_of("Tienda"));
    EXPECT_EQ(shell::help_window("1"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Acerca de");
    EXPECT_NE(boxes[0].text.find("Tienda\r\n\r\nVersion 2.20 ( ES 2 1700)"), std::string::npos) << boxes[0].text;
}

// F1 and Ayuda > Contenido: the on-line help when the application code has
// a second field and VENTALIO_HELP_URL names its server, else the local
// pages. Headless, no viewer starts: the line on standard error names what
// it would show.
TEST_F(HelpTest, OnLineHelpNeedsItsServerAndTheApplicationsSecondField) {
    write("defs/VTindex.html", "<p>hola</p>");
    const struct {
        const char* code;
        const char* server;
        std::string shown;
    } cases[] = {
        {"VTLAPL00:ZarozErevu", "https://ayuda.example/manual/", "https://ayuda.example/manual/ftp/help/Windows/ZarozErevu"},
        {"VTLAPL00:ZarozErevu", nullptr, platform::os_path_resolve(runtime("defs/VTindex.html"))},
        {"VTLAPL00", "https://ayuda.example", platform::os_path_resolve(runtime("defs/VTindex.html"))},
    };
    for (const auto& c : cases) {
        core::env_set(0, core::env::kApName, core::strval_of(c.code));
        if (c.server != nullptr) ::setenv(shell::kHelpServerVariable, c.server, 1);
        else ::unsetenv(shell::kHelpServerVariable);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(shell::help_window(""), 0);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("mostrar\xC3\xAD" "a " + c.shown + "\n"), std::string::npos) << c.code << "\n" << said;
    }
    ::unsetenv(shell::kHelpServerVariable);
    EXPECT_TRUE(boxes.empty());
}

// The folder browser, answered by the action script's "file" lines.
TEST_F(HelpTest, TheChosenFolderComesBackAndACancelIsEmpty) {
    ASSERT_FALSE(platform::action_script().parse("file /datos/copias\nfile\n", "t.script"));
    const std::string transcript = folder.os("t.txt");
    ASSERT_TRUE(platform::transcript_open(transcript));
    EXPECT_EQ(shell::folder_choose("", ""), "\\datos\\copias");   // the runtime's form of the path
    EXPECT_EQ(shell::folder_choose("/datos", "Copia de seguridad"), "");
    EXPECT_EQ(shell::folder_choose("", ""), "");   // the script has ended: no one chose
    platform::transcript_close();
    platform::action_script().parse("", "t.script");
    std::ifstream in(transcript);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Untitled, the browser is titled by message 0049.
    EXPECT_EQ(lines,
              "dialog folder \"Escoja Selecci\xC3\xB3n\" -> \"\\\\datos\\\\copias\"\n"
              "dialog folder \"Copia de seguridad\" -> cancel\n"
              "dialog folder \"Escoja Selecci\xC3\xB3n\" -> cancel\n");
}

// The help text examples of docs/menus.md: each "help FILE" block is the
// file, each "shows FILE,SECTION" block the caption and text shown.
TEST_F(HelpTest, TheHelpExamplesOfTheMenusPageShowAsWritten) {
    int shown = 0;
    for (const DocBlock& b : doc_blocks(doc_page("menus.md"))) {
        const std::size_t blank = b.info.find(' ');
        const std::string kind = b.info.substr(0, blank);
        const std::string name = blank == std::string::npos ? "" : b.info.substr(blank + 1);
        std::string text;
        for (const std::string& line : b.lines) text += line + "\r\n";
        if (kind == "help") write("defs/" + name, platform::utf8_to_cp1252(text));
        if (kind != "shows" || b.lines.empty()) continue;
        boxes.clear();
        EXPECT_EQ(shell::help_text_show(platform::utf8_to_cp1252(name)), 0) << name;
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].caption, platform::utf8_to_cp1252(b.lines.front())) << name;
        std::string body;
        for (std::size_t i = 1; i < b.lines.size(); ++i) body += (i > 1 ? "\r\n" : "") + b.lines[i];
        EXPECT_EQ(boxes[0].text, platform::utf8_to_cp1252(body)) << name;
        ++shown;
    }
    EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace vtl::test
