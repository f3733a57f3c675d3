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
#include "docs_blocks.h"

namespace {

namespace fs = std::filesystem;

TEST(ProcedureDocs, ExamplesRunAsWritten) {
    const std::string doc = vtl::test::doc_page("procedures.md");
    ASSERT_FALSE(doc.empty());
    const std::vector<vtl::test::DocBlock> blocks = vtl::test::doc_blocks(doc);
    const vtl::test::ScratchFolder shop("vtl_proc_docs_", true);
    const std::string kProcedure = "procedure ";
    const std::string kCommand = "$ ventalio-console ";
    int commands = 0;
    for (const vtl::test::DocBlock& b : blocks) {
        if (b.info.rfind(kProcedure, 0) != 0) continue;
        std::ofstream out(fs::path(shop.path()) / b.info.substr(kProcedure.size()), std::ios::binary);
        for (const std::string& l : b.lines) out << l << "\r\n";
    }
    for (const vtl::test::DocBlock& b : blocks) {
        if (b.info != "console") continue;
        for (std::size_t i = 0; i < b.lines.size();) {
            ASSERT_EQ(b.lines[i].rfind(kCommand, 0), 0u) << b.lines[i];
            const std::string args = b.lines[i].substr(kCommand.size());
            std::string expected;
            for (++i; i < b.lines.size() && b.lines[i].rfind("$ ", 0) != 0; ++i) expected += b.lines[i] + "\n";
            const vtl::test::RunResult r =
                vtl::test::run_program("ventalio-console", args, shop.path(), vtl::test::Collect::Out);
            EXPECT_EQ(vtl::test::without_trailing_blanks(r.text), vtl::test::without_trailing_blanks(expected)) << args;
            ++commands;
        }
    }
    EXPECT_GT(commands, 0);
}

}  // namespace
