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
#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;

struct Block {
    std::string info;
    std::vector<std::string> lines;
};

std::vector<Block> fenced_blocks(const std::string& text) {
    std::vector<Block> blocks;
    bool open = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("```", 0) == 0) {
            if (!open) blocks.push_back(Block{line.substr(3), {}});
            open = !open;
        } else if (open) {
            blocks.back().lines.push_back(line);
        }
    }
    return blocks;
}

std::string without_trailing_blanks(const std::string& text) {
    std::string out, line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            line.erase(line.find_last_not_of(' ') + 1);
            out += line + "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    line.erase(line.find_last_not_of(' ') + 1);
    return out + line;
}

TEST(DictionaryDocs, ExamplesLoadAndRunAsWritten) {
    std::ifstream in(fs::path(VENTALIO_SOURCE_DIR) / "docs" / "dictionary.md", std::ios::binary);
    const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(doc.empty());
    const std::string kDictionary = "dictionary ";
    const std::string kConsole = "$ ventalio-console ";
    const std::string kProgram = "$ ventalio";
    const fs::path settings = fs::path(VENTALIO_SOURCE_DIR) / "apps" / "ventalio" / "VTCLCFIX.DAT";
    std::unique_ptr<vtl::test::ScratchFolder> shop;
    int shops = 0, commands = 0;
    for (const Block& b : fenced_blocks(doc)) {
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
            EXPECT_EQ(without_trailing_blanks(r.text), without_trailing_blanks(expected)) << command;
            ++commands;
        }
    }
    EXPECT_GE(commands, 6);
}

}  // namespace
