// The customers' maintenance window of the test shop over the Qt layer:
// offscreen, played from a script through each mode, it creates the same
// controls as headless (ids, captions, key button), titles each mode and
// enables the fields the mode allows; under a virtual X display it is
// written to a picture.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell_shots.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShop = fs::path(VENTALIO_SOURCE_DIR) / "tests" / "fixtures" / "shop";
const std::string kVentalio = "'" + std::string(VENTALIO_BIN_DIR) + "/ventalio' \"/RUN:'MantMain CLIENTES'\"";

using Outcome = vtl::test::ShellRun;

std::string read(const fs::path& path) { return vtl::test::file_bytes(path.string()); }

std::pair<int, int> png_size(const fs::path& path) { return vtl::test::png_size(path.string()); }

class QtMaintenance : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vtl-qt-mant-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(kShop, dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a shell command in the shop copy; standard error collected.
    Outcome run(const std::string& command) const {
        return vtl::test::shell_run(dir.string(), command, "2>&1 >/dev/null");
    }
    void script(const std::string& text) const { std::ofstream(dir / "m.script", std::ios::binary) << text; }

    fs::path dir;
};

// The lines expected in the transcript, in this order.
void expect_in_order(const std::string& transcript, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = transcript.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n--- after offset " << at << " of\n" << transcript;
        if (found != std::string::npos) at = found + line.size();
    }
}

TEST_F(QtMaintenance, OffscreenTheWindowGoesThroughItsModesAsHeadless) {
    // New record, first record (edit), Esc back to search, Esc closes.
    script("click 3001\nclick 3002\nkey Esc\nkey Esc\n");
    const Outcome qt = run("env -u DISPLAY -u WAYLAND_DISPLAY VENTALIO_UI=qt QT_QPA_PLATFORM=offscreen "
                           "VENTALIO_SCRIPT=m.script VENTALIO_TRANSCRIPT=qt.txt " + kVentalio);
    EXPECT_EQ(qt.status, 0) << qt.out;
    const Outcome headless =
        run("VENTALIO_UI=headless VENTALIO_SCRIPT=m.script VENTALIO_TRANSCRIPT=hl.txt " + kVentalio);
    EXPECT_EQ(headless.status, 0) << headless.out;
    const std::string t = read(dir / "qt.txt");
    EXPECT_EQ(t, read(dir / "hl.txt"));
    expect_in_order(t, {
        "window 1 open MantDlg \"Mantenimiento de Ficheros\"",
        "control 1 2000 edit 2,13 6x1 limit 6", "control 1 2004 edit 6,13 9x1 limit 9",
        "control 1 3001 button 0,1 0x1 \"Nuevo\"", "control 1 3002 button 0,2 0x1 \"Inic.\"",
        "control 1 3003 button 0,3 0x1 \"Ant.\"", "control 1 3005 button 0,4 0x1 \"Sig.\"",
        "control 1 3006 button 0,5 0x1 \"Ult.\"", "control 1 3007 button 0,6 0x1 \"Buscar\"",
        "control 1 3008 button 0,7 0x1 \"Grabar\"", "control 1 3010 button 0,8 0x1 \"Borrar\"",
        "control 1 3101 button 7,1 5x1 \"[ 1 ]\"", "control 1 1481 label",
        // Search: only the code takes input.
        "window 1 title \"Busqueda [AvPag/RePag]\"", "control 1 2001 disabled", "control 1 2004 disabled",
        // A new record: every field.
        "command 1 3001", "window 1 title \"Modificaci\xC3\xB3n\"", "control 1 2001 enabled",
        "control 1 2004 enabled",
        // The first record in edit mode: all but the code.
        "command 1 3002", "text 1 2000 \"000001\"", "window 1 title \"Edicion [AvPag/RePag]\"",
        "control 1 2000 disabled",
        // Esc: back to search, then closed.
        "key 1 2001 Esc", "window 1 title \"Busqueda [AvPag/RePag]\"", "control 1 2000 enabled",
        "control 1 2001 disabled", "key 1 2000 Esc", "window 1 close",
    });
}

TEST_F(QtMaintenance, UnderAVirtualDisplayTheFreshWindowIsWrittenToAPicture) {
    if (!vtl::test::command_installed("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    script("# the window as it opens\n");
    const Outcome r = run("xvfb-run -a -s '-screen 0 1280x1024x24' env VENTALIO_UI=qt VENTALIO_SCRIPT=m.script "
                          "VENTALIO_TRANSCRIPT=t.txt VENTALIO_SHOT=clientes.png " + kVentalio);
    EXPECT_EQ(r.status, 0) << r.out;
    // 56 columns of 12 pixels (eight buttons of the widest caption and a
    // cell); 7 rows, the toolbar's and the blank one
    // below the status row, 24 pixels each.
    EXPECT_EQ(png_size(dir / "clientes.png"), std::make_pair(56 * 12, (7 + 1 + 1) * 24));
    const std::string t = read(dir / "t.txt");
    for (const char* line : {"\"Nuevo\"", "\"Borrar\"", "\"[ 1 ]\"", "text 1 1481 \"Busqueda [AvPag/RePag]\""})
        EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
}

}  // namespace
