// The examples of docs/dictionary.md, run as written. Blocks are taken in
// order: a "dictionary NAME" block writes that file (in code page 1252,
// with CR LF line ends) into the current example's shop, one for
// "VTDICC.DAT" starting a new shop (a folder holding only the shop's
// settings file); every "$ ventalio-console ..." line of a "console" block
// must print the lines that follow it, and "$ ventalio ..." the lines it
// writes on standard error (line ends and trailing blanks aside).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "docs_blocks.h"
#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;

TEST(DictionaryDocs, ExamplesLoadAndRunAsWritten) {
    const std::string doc = vtl::test::doc_page("dictionary.md");
    ASSERT_FALSE(doc.empty());
    const std::string kDictionary = "dictionary ";
    const std::string kConsole = "$ ventalio-console ";
    const std::string kProgram = "$ ventalio";
    const fs::path settings = fs::path(VENTALIO_SOURCE_DIR) / "apps" / "ventalio" / "VTCLCFIX.DAT";
    std::unique_ptr<vtl::test::ScratchFolder> shop;
    int shops = 0, commands = 0;
    for (const vtl::test::DocBlock& b : vtl::test::doc_blocks(doc)) {
        if (b.info.rfind(kDictionary, 0) == 0) {
            const std::string name = b.info.substr(kDictionary.size());
            if (name == "VTDICC.DAT" || shop == nullptr) {
                shop.reset();
                shop = std::make_unique<vtl::test::ScratchFolder>("vtl_dict_docs_" + std::to_string(++shops) + "_",
                                                                  vtl::test::Contents::Empty);
                fs::copy_file(settings, fs::path(shop->path()) / settings.filename());
            }
            std::string text;
            for (const std::string& l : b.lines) text += l + "\r\n";
            std::ofstream(fs::path(shop->path()) / name, std::ios::binary) << vtl::platform::utf8_to_cp1252(text);
            continue;
        }
        if (b.info != "console") continue;
        ASSERT_NE(shop, nullptr) << "a console block before any dictionary";
        for (std::size_t i = 0; i < b.lines.size();) {
            const std::string& command = b.lines[i];
            ASSERT_EQ(command.rfind(kProgram, 0), 0u) << command;
            const bool console = command.rfind(kConsole, 0) == 0;
            std::string expected;
            for (++i; i < b.lines.size() && b.lines[i].rfind(kProgram, 0) != 0; ++i) expected += b.lines[i] + "\n";
            const vtl::test::RunResult r =
                console ? vtl::test::run_program("ventalio-console", command.substr(kConsole.size()), shop->path(),
                                                 vtl::test::Collect::Out)
                        : vtl::test::run_program("ventalio", command.substr(kProgram.size()), shop->path(),
                                                 vtl::test::Collect::Err);
            EXPECT_EQ(vtl::test::without_trailing_blanks(r.text), vtl::test::without_trailing_blanks(expected)) << command;
            ++commands;
        }
    }
    EXPECT_GE(commands, 6);
}

}  // namespace
