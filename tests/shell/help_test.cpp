// Help text files and help pages: numbered sections (two digits below 100,
// four from 100 up) shown in an information box captioned with their first
// line, the search in the definitions and help folders with the language
// variant, and the box that says a page or section is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/env_table.h"
#include "docs_blocks.h"
#include "platform/text_codec.h"
#include "expr/expr_fixture.h"
#include "platform/headless.h"
#include "platform/os_path.h"
#include "platform/temp_folder.h"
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
