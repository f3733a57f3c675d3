// A grid pad over the Qt layer, offscreen: two payment lines typed into
// the line controls laid over the grid's rows, confirmed with Ctrl+End,
// come out as over the headless layer, with the same transcript; Esc ends
// it unconfirmed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kPad = "'" + std::string(VENTALIO_BIN_DIR) +
                         "/grid-pad-demo' \"'Fecha:':'A8':FECHA\\$,'Importe:':'N8':IMPORTE#\" 3 4";
const std::string kQt = "env -u DISPLAY -u WAYLAND_DISPLAY VENTALIO_UI=qt QT_QPA_PLATFORM=offscreen ";

struct Outcome {
    int status = -1;
    std::string out;
};

class QtGridPad : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vtl-qt-pad-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a shell command in the folder; standard output collected.
    Outcome run(const std::string& command) const {
        Outcome r;
        FILE* p = popen(("cd '" + dir.string() + "' && (" + command + ") 2>/dev/null </dev/null").c_str(), "r");
        if (p == nullptr) return r;
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
    void script(const std::string& text) const { std::ofstream(dir / "p.script", std::ios::binary) << text; }
    std::string read(const char* name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(QtGridPad, OffscreenTheLinesTypedComeOutAsHeadless) {
    script("type 15032027\nkey Tab\ntype 75\nkey Enter\ntype 15042027\nkey Tab\ntype 25\nkey Ctrl+End\n");
    const Outcome qt = run(kQt + "VENTALIO_SCRIPT=p.script VENTALIO_TRANSCRIPT=qt.txt " + kPad);
    const Outcome headless = run("VENTALIO_UI=headless VENTALIO_SCRIPT=p.script VENTALIO_TRANSCRIPT=hl.txt " + kPad);
    EXPECT_EQ(qt.status, 0);
    EXPECT_EQ(qt.out, "15032027|75\n15042027|25\n|\n");
    EXPECT_EQ(headless.status, 0);
    EXPECT_EQ(headless.out, qt.out);
    EXPECT_EQ(read("qt.txt"), read("hl.txt"));
    EXPECT_NE(read("qt.txt").find("row 1 3200 1 \"15042027\" \"25\""), std::string::npos) << read("qt.txt");
}

TEST_F(QtGridPad, OffscreenEscEndsItUnconfirmed) {
    script("type 15032027\nkey Esc\n");
    const Outcome qt = run(kQt + "VENTALIO_SCRIPT=p.script " + kPad);
    EXPECT_EQ(qt.status, 122);
    EXPECT_EQ(qt.out, "");
}

}  // namespace
