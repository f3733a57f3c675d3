// Runs ventalio-console as an author would and checks the lines it prints
// and how it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RunResult {
    int status = -1;
    std::string out;
};

// A scratch copy of the bundled shop to start in, so that runs (and their
// logs) never write into the source tree; and an empty folder, where the
// shop's mandatory settings file is missing.
std::string scratch_folder(const std::string& stem, bool with_shop) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / (stem + std::to_string(::getpid()));
    fs::remove_all(dir);
    if (with_shop)
        fs::copy(fs::path(VENTALIO_SOURCE_DIR) / "apps" / "ventalio", dir, fs::copy_options::recursive);
    else
        fs::create_directories(dir);
    return dir.string();
}

const std::string kShop = scratch_folder("vtl_console_shop_", true);
const std::string kEmpty = scratch_folder("vtl_console_empty_", false);

// The scratch folders go when the tests end.
struct Cleanup {
    ~Cleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(kShop, ignored);
        std::filesystem::remove_all(kEmpty, ignored);
    }
} cleanup;

// Runs the console in `folder` with the arguments (already quoted for the
// shell) and, when given, feeds `input` to its standard input.
RunResult run_console(const std::string& args, const std::string& input = "", const std::string& folder = kShop) {
    const std::string program = std::string(VENTALIO_BIN_DIR) + "/ventalio-console";
    std::string stdin_path = "/dev/null";
    if (!input.empty()) {
        char name[] = "/tmp/console_input_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) return {};
        const ssize_t written = write(fd, input.data(), input.size());
        close(fd);
        if (written != static_cast<ssize_t>(input.size())) return {};
        stdin_path = name;
    }
    const std::string command =
        "cd '" + folder + "' && VENTALIO_UI=headless '" + program + "' " + args + " 2>/dev/null <" + stdin_path;
    RunResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (!input.empty()) unlink(stdin_path.c_str());
    return r;
}

TEST(Console, EachExpressionPrintsOneLine) {
    const RunResult r = run_console("-e \"1/3\" -e \"'ab'+'cd'\" -e \"2+\"");
    EXPECT_EQ(r.out, ".33\nabcd\nerror 147: Error SINTAXERROR(ExpExec): 2+\n");
    EXPECT_EQ(r.status, 147);
}

TEST(Console, ExpressionsShareOneSession) {
    const RunResult r = run_console("-e 'CV#=12.5' -e 'CV#*2' -e '0' -e \"'x'\"");
    EXPECT_EQ(r.out, "12.5\n25\n\nx\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Console, TextIsUtf8OutsideAndCodePageInside) {
    // Inside, "ñ" is one byte: its length and order are those of code page 1252.
    const RunResult r = run_console("-e \"'a\xC3\xB1o'+'!'\" -e \"'\xC3\xB1'>'z'\"");
    EXPECT_EQ(r.out, "a\xC3\xB1o!\n1\n");
}

TEST(Console, ReadsStandardInputWithoutExpressions) {
    const RunResult r = run_console("", "A#=2\nA#*3\r\n'a'*1\n7");
    EXPECT_EQ(r.out, "2\n6\nerror 128: Error Tipos Incompatibles(ExpExec): 'a'*1\n7\n");
    EXPECT_EQ(r.status, 128);  // the last answer of 128 or more
}

TEST(Console, StartsLikeVentalioWithTheShopsSettings) {
    const RunResult r = run_console("-e EMPRESA$ -e IVAGEN#");
    EXPECT_EQ(r.out, "Comercial Ventalio S.L.\n21\n");
}

TEST(Console, StartUpFailureEndsWithItsCodeAndEvaluatesNothing) {
    const RunResult r = run_console("-e 1", "", kEmpty);
    EXPECT_EQ(r.status, 164);  // the shop's mandatory settings file is missing
    EXPECT_EQ(r.out, "");
}

}  // namespace
