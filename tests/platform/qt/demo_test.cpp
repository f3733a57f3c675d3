// The demonstration form over the Qt layer, run as a user runs it: played
// from the demo script on Qt's offscreen platform it writes the headless
// golden transcript; under a virtual X display it writes a picture of the
// form as large as the grid's client area.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kFixtures = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/screens";
const std::string kDemo = std::string(VENTALIO_BIN_DIR) + "/screen-demo";

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs a shell command in the fixtures folder; collects standard output.
Outcome run(const std::string& command) {
    Outcome r;
    FILE* p = popen(("cd '" + kFixtures + "' && (" + command + ") 2>/dev/null </dev/null").c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class QtDemo : public testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("vtl-qt-demo-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};

TEST_F(QtDemo, OffscreenRunOfTheDemoScriptWritesTheHeadlessTranscript) {
    const Outcome r = run("env -u DISPLAY -u WAYLAND_DISPLAY VENTALIO_UI=qt QT_QPA_PLATFORM=offscreen "
                      "VENTALIO_SCRIPT=demo.script VENTALIO_TRANSCRIPT='" +
                      file("t.txt") + "' '" + kDemo + "' DEMO");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Juan P\xC3\xA9rez\nB12345678\n15\n01-02-2024\nContrase\xC3\xB1" "a \xE2\x82\xAC\n");
    EXPECT_EQ(read(file("t.txt")), read(kFixtures + "/demo.transcript"));
}

TEST_F(QtDemo, AScriptThatEndsEarlyStillEndsTheRun) {
    std::ofstream(file("short.script")) << "type Juan\nkey Tab\n";
    const Outcome r = run("env -u DISPLAY -u WAYLAND_DISPLAY VENTALIO_UI=qt QT_QPA_PLATFORM=offscreen VENTALIO_SCRIPT='" +
                      file("short.script") + "' '" + kDemo + "' DEMO");
    EXPECT_EQ(r.status, 122);
    EXPECT_EQ(r.out, "");
}

TEST_F(QtDemo, QtAskedForWithoutADisplayEndsWith185) {
    for (const char* program : {"screen-demo", "ventalio"}) {
        const Outcome r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VENTALIO_UI=qt '" +
                          std::string(VENTALIO_BIN_DIR) + "/" + program + "' DEMO");
        EXPECT_EQ(r.status, 185) << program;
    }
}

// The runtime's own selection list served by the Qt layer from the script.
TEST_F(QtDemo, FontSetUnderQtTakesThePickFromTheScript) {
    // A copy of the bundled shop, whose folder the font file is found in.
    std::filesystem::copy(std::filesystem::path(VENTALIO_SOURCE_DIR) / "apps" / "ventalio", dir,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::ofstream(file("QVFONT.PPN"), std::ios::binary)
        << "24;12;NORMAL;Lucida Console\r\n20;10;BOLD;Courier New\r\n16;8;;DejaVu Sans Mono\r\n";
    std::ofstream(file("pick.script")) << "pick 2\n";
    const Outcome r = run("cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY VENTALIO_UI=qt "
                          "QT_QPA_PLATFORM=offscreen VENTALIO_SCRIPT=pick.script '" + std::string(VENTALIO_BIN_DIR) +
                          "/ventalio' \"/RUN:'FontSet'\"");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read(file("QVFONT.PPN")),
              "20;10;BOLD;Courier New\r\n24;12;NORMAL;Lucida Console\r\n16;8;;DejaVu Sans Mono\r\n");
}

// The console program has no windows: Qt is not even linked into it.
TEST_F(QtDemo, TheConsoleProgramLinksNoQt) {
    const std::string bin = std::string(VENTALIO_BIN_DIR);
    if (run("command -v ldd").status != 0) GTEST_SKIP() << "ldd is not installed";
    EXPECT_EQ(run("ldd '" + bin + "/ventalio-console' | grep -c libQt6").out, "0\n");
    EXPECT_NE(run("ldd '" + bin + "/ventalio' | grep -c libQt6").out, "0\n");
}

// Width and height from a PNG file's header; 0 when it is none.
std::pair<int, int> png_size(const std::string& path) {
    const std::string data = read(path);
    if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return {0, 0};
    auto be32 = [&data](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

TEST_F(QtDemo, ShotUnderAVirtualDisplayIsTheGridsClientArea) {
    if (run("command -v xvfb-run").status != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const Outcome r = run("xvfb-run -a -s '-screen 0 1280x1024x24' env VENTALIO_UI=qt VENTALIO_SCRIPT=demo.script "
                      "VENTALIO_SHOT='" + file("demo.png") + "' '" + kDemo + "' DEMO");
    EXPECT_EQ(r.status, 0);
    // 80 columns of 12 pixels by 24 rows and the two rows of the Ok button,
    // 24 pixels each.
    EXPECT_EQ(png_size(file("demo.png")), std::make_pair(80 * 12, (24 + 2) * 24));
}

}  // namespace
