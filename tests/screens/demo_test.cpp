// The demonstration program as a user runs it: headless, driven by the
// demo script, its transcript equal to the golden file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run_program.h"

namespace vtl::test {
namespace {

// Fixture folder built from the source-tree macro, so the forms and scripts are found whatever the
// working directory; `run_program` gets it as the place to look up forms.
const std::string kFixtures = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/screens";

// Returns the file's bytes unchanged, since binary mode keeps line endings as they are, so the
// transcript comparison is exact. A file that cannot be opened yields an empty string, not an
// error.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScreenDemo : public ::testing::Test {
protected:
    // Drops any transcript path inherited from the environment, so only a test that sets one gets
    // a transcript written.
    void SetUp() override { ::unsetenv("VENTALIO_TRANSCRIPT"); }
    // Unsets both variables so that later tests in the same process do not run this test's script.
    void TearDown() override {
        ::unsetenv("VENTALIO_SCRIPT");
        ::unsetenv("VENTALIO_TRANSCRIPT");
    }
    // Writes the script text to a scratch file, points `VENTALIO_SCRIPT` at it and runs the demo
    // on the form `name`; `collect` chooses which output stream's text comes back in `RunResult`.
    RunResult run(const std::string& script, const std::string& name, Collect collect = Collect::Out) {
        const std::string path = folder.path() + "/s.script";
        // The temporary stream is flushed and closed at the end of this statement, before
        // `run_program` reads the file.
        std::ofstream(path, std::ios::binary) << script;
        ::setenv("VENTALIO_SCRIPT", path.c_str(), 1);
        return run_program("screen-demo", name, kFixtures, collect);
    }
    ScratchFolder folder{"vtl-screen-demo", false};
};

TEST_F(ScreenDemo, TheDemoScriptWritesTheGoldenTranscript) {
    const std::string transcript = folder.path() + "/t.txt";
    ::setenv("VENTALIO_SCRIPT", (kFixtures + "/demo.script").c_str(), 1);
    ::setenv("VENTALIO_TRANSCRIPT", transcript.c_str(), 1);
    const RunResult r = run_program("screen-demo", "DEMO", kFixtures, Collect::Out);
    EXPECT_EQ(r.status, 0);
    // Texts of the fields in line order, as typed (the password included).
    EXPECT_EQ(r.text, "Juan P\xC3\xA9rez\nB12345678\n15\n01-02-2024\nContrase\xC3\xB1" "a \xE2\x82\xAC\n");
    EXPECT_EQ(read(transcript), read(kFixtures + "/demo.transcript"));
}

TEST_F(ScreenDemo, EscCancelsWith122AndAnExhaustedScriptClosesTheForm) {
    // Esc cancels with 122, and a script that runs out after Tab also ends as a cancel, with no
    // field texts written.
    EXPECT_EQ(run("type Juan\nkey Esc\n", "DEMO").status, 122);
    const RunResult r = run("type Juan\nkey Tab\n", "DEMO");
    EXPECT_EQ(r.status, 122);
    EXPECT_EQ(r.text, "");
}

TEST_F(ScreenDemo, FailuresEndTheRunWithTheirCodes) {
    struct Case {
        std::string script;
        std::string name;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"key Enter\n", "NOSUCH", 164, "NOSUCH.PAN"},
        {"key Enter\n", "SHORT", 177, "SHORT.PAN:2"},
        {"key Enter\n", "LETTERS", 177, "LETTERS.PAN:3"},
        {"key Enter\npress Ok\n", "DEMO", 163, "s.script:2"},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.script, c.name, Collect::Err);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << r.text;
    }
    ::setenv("VENTALIO_SCRIPT", "/nonexistent/demo.script", 1);
    // A script path that cannot be opened gives 164, the same code as a missing form.
    const RunResult r = run_program("screen-demo", "DEMO", kFixtures, Collect::Err);
    EXPECT_EQ(r.status, 164);
    EXPECT_NE(r.text.find("/nonexistent/demo.script"), std::string::npos) << r.text;
}

}  // namespace
}  // namespace vtl::test
