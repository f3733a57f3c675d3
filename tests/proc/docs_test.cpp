// The examples of docs/procedures.md, run as written: every "procedure
// NAME" block is written as that file into a copy of the bundled shop, and
// every "$ ventalio-console ..." line of a "console" block must print the
// lines that follow it (line ends and trailing blanks aside).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;

struct Block {
    std::string info;
    std::vector<std::string> lines;
};

std::vector<Block> fenced_blocks(const std::string& text) {
    std::vector<Block> blocks;
    Block* open = nullptr;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("```", 0) == 0) {
            if (open == nullptr) {
                blocks.push_back(Block{line.substr(3), {}});
                open = &blocks.back();
            } else {
                open = nullptr;
            }
        } else if (open != nullptr) {
            open->lines.push_back(line);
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

TEST(ProcedureDocs, ExamplesRunAsWritten) {
    std::ifstream in(fs::path(VENTALIO_SOURCE_DIR) / "docs" / "procedures.md", std::ios::binary);
    const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(doc.empty());
    const std::vector<Block> blocks = fenced_blocks(doc);
    const vtl::test::ScratchFolder shop("vtl_proc_docs_", true);
    const std::string kProcedure = "procedure ";
    const std::string kCommand = "$ ventalio-console ";
    int commands = 0;
    for (const Block& b : blocks) {
        if (b.info.rfind(kProcedure, 0) != 0) continue;
        std::ofstream out(fs::path(shop.path()) / b.info.substr(kProcedure.size()), std::ios::binary);
        for (const std::string& l : b.lines) out << l << "\r\n";
    }
    for (const Block& b : blocks) {
        if (b.info != "console") continue;
        for (std::size_t i = 0; i < b.lines.size();) {
            ASSERT_EQ(b.lines[i].rfind(kCommand, 0), 0u) << b.lines[i];
            const std::string args = b.lines[i].substr(kCommand.size());
            std::string expected;
            for (++i; i < b.lines.size() && b.lines[i].rfind("$ ", 0) != 0; ++i) expected += b.lines[i] + "\n";
            const vtl::test::RunResult r =
                vtl::test::run_program("ventalio-console", args, shop.path(), vtl::test::Collect::Out);
            EXPECT_EQ(without_trailing_blanks(r.text), without_trailing_blanks(expected)) << args;
            ++commands;
        }
    }
    EXPECT_GT(commands, 0);
}

}  // namespace
