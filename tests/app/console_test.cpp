// Runs ventalio-console as an author would and checks the lines it prints
// and how it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/run_program.h"

namespace {

using vtl::test::Collect;
using vtl::test::RunResult;

const vtl::test::ScratchFolder kShop("vtl_console_shop_", true);
const vtl::test::ScratchFolder kEmpty("vtl_console_empty_", false);

RunResult run_console(const std::string& args, const std::string& input = "",
                      const std::string& folder = kShop.path()) {
    return vtl::test::run_program("ventalio-console", args, folder, Collect::Out, input);
}

TEST(Console, EachExpressionPrintsOneLine) {
    const RunResult r = run_console("-e \"1/3\" -e \"'ab'+'cd'\" -e \"2+\"");
    EXPECT_EQ(r.text, ".33\nabcd\nerror 147: Error SINTAXERROR(ExpExec): 2+\n");
    EXPECT_EQ(r.status, 147);
}

TEST(Console, ExpressionsShareOneSession) {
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
    const RunResult r = run_console("", "A#=2\nA#*3\r\n'a'*1\n7");
    EXPECT_EQ(r.text, "2\n6\nerror 128: Error Tipos Incompatibles(ExpExec): 'a'*1\n7\n");
    EXPECT_EQ(r.status, 128);  // the last answer of 128 or more
}

TEST(Console, StartsLikeVentalioWithTheShopsSettings) {
    const RunResult r = run_console("-e EMPRESA$ -e IVAGEN#");
    EXPECT_EQ(r.text, "Comercial Ventalio S.L.\n21\n");
}

TEST(Console, StartUpFailureEndsWithItsCodeAndEvaluatesNothing) {
    const RunResult r = run_console("-e 1", "", kEmpty.path());
    EXPECT_EQ(r.status, 164);  // the shop's mandatory settings file is missing
    EXPECT_EQ(r.text, "");
}

}  // namespace
