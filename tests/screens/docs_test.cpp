// The examples of docs/screens.md, run as written: every "screen NAME"
// block becomes NAME.PAN and every "params NAME" block NAME.PPN (in code
// page 1252, CR LF ends), every "script NAME" block the file NAME, in a
// scratch folder; every "$" line of a "console" block runs there and must
// print the lines that follow it, "(exit N)" naming its exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "docs_blocks.h"
#include "platform/text_codec.h"

namespace vtl::test {
namespace {

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(ScreensDocs, EveryExampleRunsAsWritten) {
    const std::vector<DocBlock> blocks = doc_blocks(doc_page("screens.md"));
    ScratchFolder folder("vtl-screens-docs", false);
    int runs = 0;
    for (const DocBlock& b : blocks) {
        const std::string kind = b.info.substr(0, b.info.find(' '));
        const std::string name = b.info.find(' ') == std::string::npos ? "" : b.info.substr(b.info.find(' ') + 1);
        std::string text;
        for (const std::string& line : b.lines) text += line + (kind == "script" ? "\n" : "\r\n");
        if (kind == "screen") write(folder.path() + "/" + name + ".PAN", platform::utf8_to_cp1252(text));
        if (kind == "params") write(folder.path() + "/" + name + ".PPN", platform::utf8_to_cp1252(text));
        if (kind == "script") write(folder.path() + "/" + name, text);
        if (kind != "console") continue;
        for (std::size_t i = 0; i < b.lines.size(); ++i) {
            if (b.lines[i].rfind("$ ", 0) != 0) continue;
            // "$ NAME=VALUE ... screen-demo ARGS"
            std::istringstream words(b.lines[i].substr(2));
            std::string word, program, args;
            std::vector<std::string> set;
            while (words >> word) {
                if (program.empty() && word.find('=') != std::string::npos) {
                    const std::string var = word.substr(0, word.find('='));
                    ::setenv(var.c_str(), word.substr(word.find('=') + 1).c_str(), 1);
                    set.push_back(var);
                } else if (program.empty()) {
                    program = word;
                } else {
                    args += (args.empty() ? "" : " ") + word;
                }
            }
            std::string expected;
            int status = 0;
            for (std::size_t k = i + 1; k < b.lines.size() && b.lines[k].rfind("$ ", 0) != 0; ++k) {
                if (b.lines[k].rfind("(exit ", 0) == 0) status = std::atoi(b.lines[k].c_str() + 6);
                else expected += b.lines[k] + "\n";
            }
            const RunResult r = run_program(program, args, folder.path(), Collect::Out);
            for (const std::string& var : set) ::unsetenv(var.c_str());
            EXPECT_EQ(r.status, status) << b.lines[i];
            EXPECT_EQ(r.text, expected) << b.lines[i];
            ++runs;
        }
    }
    EXPECT_GE(runs, 2);
}

}  // namespace
}  // namespace vtl::test
