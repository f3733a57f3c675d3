// The demonstration form over the Qt layer, run as a user runs it: played
// from the demo script on Qt's offscreen platform it writes the headless
// golden transcript; under a virtual X display it writes a picture of the
// form as large as the grid's client area.
#include <gtest/gtest.h>
#include <QColor>
#include <QImage>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "shell_shots.h"

namespace {

const std::string kFixtures = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/screens";
const std::string kDemo = std::string(VENTALIO_BIN_DIR) + "/screen-demo";

using vtl::test::png_size;
using Outcome = vtl::test::ShellRun;

std::string read(const std::string& path) { return vtl::test::file_bytes(path); }

// Runs a shell command in the fixtures folder; collects standard output.
Outcome run(const std::string& command) { return vtl::test::shell_run(kFixtures, command, "2>/dev/null"); }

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
    if (!vtl::test::command_installed("ldd")) GTEST_SKIP() << "ldd is not installed";
    EXPECT_EQ(run("ldd '" + bin + "/ventalio-console' | grep -c libQt6").out, "0\n");
    EXPECT_NE(run("ldd '" + bin + "/ventalio' | grep -c libQt6").out, "0\n");
}

TEST_F(QtDemo, ShotUnderAVirtualDisplayIsTheGridsClientArea) {
    if (!vtl::test::command_installed("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const Outcome r = run("xvfb-run -a -s '-screen 0 1280x1024x24' env VENTALIO_UI=qt VENTALIO_SCRIPT=demo.script "
                      "VENTALIO_SHOT='" + file("demo.png") + "' '" + kDemo + "' DEMO");
    EXPECT_EQ(r.status, 0);
    // 80 columns of 12 pixels by 24 rows and the two rows of the Ok button,
    // 24 pixels each.
    EXPECT_EQ(png_size(file("demo.png")), std::make_pair(80 * 12, (24 + 2) * 24));
}

}  // namespace

namespace {

const std::string kShop = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop";

class QtMainWindow : public QtDemo {
protected:
    // A copy of a shop in the scratch folder, whose name may hold blanks
    // and quotes.
    std::string copy_shop(const std::string& from, const std::string& name) {
        const std::filesystem::path to = dir / name;
        std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
        return to.string();
    }
    static std::string quoted(const std::string& path) {
        std::string out = "'";
        for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    std::string ventalio() const { return quoted(std::string(VENTALIO_BIN_DIR) + "/ventalio"); }
};

std::string menu_and_boxes(const std::string& transcript) {
    std::string out;
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("menu", 0) == 0 || line.rfind("box", 0) == 0 || line.rfind("command", 0) == 0 ||
            line.rfind("close", 0) == 0)
            out += line + "\n";
    return out;
}

// The fixture's bar over Qt: an item runs its command, the close box asks
// (No stays, Yes ends the loop), and the transcript is the headless one.
TEST_F(QtMainWindow, OffscreenTheBarsItemsRunAndTheCloseBoxAsks) {
    const std::string shop = copy_shop(kShop, "shop");
    std::ofstream(shop + "/s.script") << "menu 1501\nmenu 1500\nclose\nanswer N\nclose\nanswer S\n";
    const std::string common = "cd " + quoted(shop) + " && env -u DISPLAY -u WAYLAND_DISPLAY VENTALIO_SCRIPT=s.script ";
    const Outcome qt = run(common + "VENTALIO_UI=qt QT_QPA_PLATFORM=offscreen VENTALIO_TRANSCRIPT=qt.txt " + ventalio());
    EXPECT_EQ(qt.status, 0);
    EXPECT_EQ(read(shop + "/EXPORTA.TXT"), "exportado");
    const Outcome headless = run(common + "VENTALIO_UI=headless VENTALIO_TRANSCRIPT=headless.txt " + ventalio());
    EXPECT_EQ(headless.status, 0);
    const std::string transcript = read(shop + "/qt.txt");
    EXPECT_EQ(menu_and_boxes(transcript), menu_and_boxes(read(shop + "/headless.txt")));
    EXPECT_NE(transcript.find("menu 1 1 popup \"&Clientes\"\nmenu 1 2 item 1500 \"&Altas\""), std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("box \"Solicitud de Informaci\xC3\xB3n\" \"Recuerde sus Copias de Seguridad\\x0D\\x0A\xC2\xBF" "Desea Cerrar la aplicacion? (0 Pantallas, 1 Ventanas)\" -> N"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("-> S\nwindow 1 close"), std::string::npos) << transcript;
}

// The help page reaches the viewer as one argument, blanks and quotes as
// they are in its path; the program is not waited for.
TEST_F(QtMainWindow, F1StartsTheBrowserWithThePageAsOneArgument) {
    const std::string shop = copy_shop(std::string(VENTALIO_SOURCE_DIR) + "/apps/ventalio", "la tienda 'buena' \"2\"");
    const std::string recorder = (dir / "recorder.sh").string();
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/viewer.txt\"\n";
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    std::ofstream(shop + "/s.script") << "key F1\n";
    const Outcome r = run("cd " + quoted(shop) + " && env -u DISPLAY -u WAYLAND_DISPLAY VENTALIO_UI=qt "
                          "QT_QPA_PLATFORM=offscreen VENTALIO_SCRIPT=s.script VENTALIO_VIEWER_2=" + quoted(recorder) +
                          " " + ventalio());
    EXPECT_EQ(r.status, 0);
    // The viewer runs beside the program: wait for what it wrote.
    std::string seen;
    for (int i = 0; i < 100 && seen.empty(); ++i) {
        seen = read(file("viewer.txt"));
        if (seen.empty()) ::usleep(50000);
    }
    EXPECT_EQ(seen, "1\n" + shop + "/Help/VTindex.html\n");
}

TEST_F(QtMainWindow, ShotOfTheBundledShopsMainWindowUnderAVirtualDisplay) {
    if (!vtl::test::command_installed("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string shop = copy_shop(std::string(VENTALIO_SOURCE_DIR) + "/apps/ventalio", "shop");
    std::ofstream(shop + "/s.script") << "close\nanswer S\n";
    const Outcome r = run("cd " + quoted(shop) + " && xvfb-run -a -s '-screen 0 1280x1024x24' env VENTALIO_UI=qt "
                          "VENTALIO_SCRIPT=s.script VENTALIO_TRANSCRIPT=t.txt VENTALIO_SHOT=" +
                          quoted(file("main.png")) + " " + ventalio());
    EXPECT_EQ(r.status, 0);
    const auto [width, height] = png_size(file("main.png"));
    // The grid's client area, 80 by 24 cells of 12 by 24 pixels, under the bar.
    EXPECT_EQ(width, 80 * 12);
    EXPECT_GT(height, 24 * 24);
    // The logo at its own size in the middle: its blue field left of the
    // "V" at the centre, the window's own colour near the corners.
    const QImage shot(QString::fromStdString(file("main.png")));
    ASSERT_FALSE(shot.isNull());
    const QColor field = shot.pixelColor(width / 2 - 140, height / 2);
    EXPECT_EQ(std::make_tuple(field.red(), field.green(), field.blue()), std::make_tuple(0x1F, 0x4E, 0x8C));
    EXPECT_NE(shot.pixelColor(20, height - 20), field);
    EXPECT_NE(shot.pixelColor(width / 2, 60), field);
    const std::string transcript = read(shop + "/t.txt");
    EXPECT_NE(transcript.find("open Mant \" Ventalio para Windows B\xC3\xA1sico  |"), std::string::npos) << transcript;
    for (const char* title : {"&Ficheros", "&Documentos", "&Informes", "&Utilidades", "&Ayuda"})
        EXPECT_NE(transcript.find("popup \"" + std::string(title) + "\""), std::string::npos) << title;
    EXPECT_NE(transcript.find("control 1 1000 image"), std::string::npos);
}

}  // namespace
