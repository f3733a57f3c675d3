// The procedure language as golden scripts: every scripts/<name>.case names
// the console arguments that run the procedures of scripts/ and holds the
// exit status and the exact output expected (a CR is written "\r"). The
// scripts run in a scratch copy of the bundled shop, the way an author
// runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(VENTALIO_SOURCE_DIR) / "tests" / "proc" / "scripts";

struct Case {
    std::string args;
    int status = -1;
    std::string output;
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "# ..." comments, then "args: ..." and "status: N"; the rest is the output.
Case parse(const std::string& text) {
    Case c;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (line.rfind("#", 0) == 0) {
        } else if (line.rfind("args: ", 0) == 0) {
            c.args = line.substr(6);
        } else if (line.rfind("status: ", 0) == 0) {
            c.status = std::stoi(line.substr(8));
        } else {
            break;
        }
        at = next;
    }
    c.output = text.substr(at);
    return c;
}

std::string show_cr(std::string s) {
    for (std::size_t i = s.find('\r'); i != std::string::npos; i = s.find('\r', i + 2)) s.replace(i, 1, "\\r");
    return s;
}

TEST(ProcedureScripts, EachCaseGivesItsOutputAndStatus) {
    const vtl::test::ScratchFolder shop("vtl_proc_scripts_", true);
    int cases = 0;
    for (const auto& e : fs::directory_iterator(kScripts)) {
        if (e.path().extension() != ".case")
            fs::copy_file(e.path(), fs::path(shop.path()) / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    for (const auto& e : fs::directory_iterator(kScripts)) {
        if (e.path().extension() != ".case") continue;
        ++cases;
        const Case c = parse(read_file(e.path()));
        // Each case starts without the trace a previous one may have left.
        fs::remove(fs::path(shop.path()) / "PrcLog.txt");
        const vtl::test::RunResult r =
            vtl::test::run_program("ventalio-console", c.args, shop.path(), vtl::test::Collect::Out);
        EXPECT_EQ(show_cr(r.text), c.output) << e.path().filename();
        EXPECT_EQ(r.status, c.status) << e.path().filename();
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
