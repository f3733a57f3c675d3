// Running a reference page's examples as written in a copy of the test
// shop: "screen NAME" and "params NAME" blocks become NAME.PAN and NAME.PPN,
// "definitions NAME", "procedure NAME" and "input NAME" blocks the files
// they name (code page 1252, CR LF ends), "script NAME" blocks action
// scripts (as written); every "$" line of a "console" block runs there (a
// leading VENTALIO_SCRIPT=NAME goes to its environment) and must print the
// lines that follow it on standard output, "(exit N)" naming its status.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "docs_blocks.h"
#include "platform/text_codec.h"
#include "run_program.h"

namespace vtl::test {

// Runs the examples of docs/`page` in a scratch copy named from `stem`;
// answers how many commands ran.
inline int run_shop_examples(const std::string& page, const std::string& stem) {
    const auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    const std::vector<DocBlock> blocks = doc_blocks(doc_page(page));
    const ScratchFolder folder(stem, Contents::TestShop);
    int runs = 0;
    for (const DocBlock& b : blocks) {
        const std::size_t blank = b.info.find(' ');
        const std::string kind = b.info.substr(0, blank);
        const std::string name = blank == std::string::npos ? "" : b.info.substr(blank + 1);
        std::string text;
        for (const std::string& line : b.lines) text += line + (kind == "script" ? "\n" : "\r\n");
        if (kind == "screen") write(folder.path() + "/" + name + ".PAN", platform::utf8_to_cp1252(text));
        if (kind == "params") write(folder.path() + "/" + name + ".PPN", platform::utf8_to_cp1252(text));
        if (kind == "definitions" || kind == "procedure" || kind == "input")
            write(folder.path() + "/" + name, platform::utf8_to_cp1252(text));
        if (kind == "script") write(folder.path() + "/" + name, text);
        if (kind != "console") continue;
        for (std::size_t i = 0; i < b.lines.size(); ++i) {
            if (b.lines[i].rfind("$ ", 0) != 0) continue;
            std::string command = b.lines[i].substr(2);
            std::string variables;
            if (command.rfind("VENTALIO_SCRIPT=", 0) == 0) {
                variables = command.substr(0, command.find(' '));
                command = command.substr(variables.size() + 1);
            }
            const std::size_t space = command.find(' ');
            std::string expected;
            int status = 0;
            for (std::size_t k = i + 1; k < b.lines.size() && b.lines[k].rfind("$ ", 0) != 0; ++k) {
                if (b.lines[k].rfind("(exit ", 0) == 0) status = std::atoi(b.lines[k].c_str() + 6);
                else expected += b.lines[k] + "\n";
            }
            const RunResult r = run_program(command.substr(0, space), command.substr(space + 1), folder.path(),
                                            Collect::Out, "", variables);
            EXPECT_EQ(r.status, status) << b.lines[i];
            EXPECT_EQ(r.text, expected) << b.lines[i];
            ++runs;
        }
    }
    return runs;
}

}  // namespace vtl::test
