// The main window's own decisions: the close request with other windows
// open or _AUXSTAT bit 32, and the logo drawn from its bytes or, when they
// cannot be drawn, from the partner logo file of the definitions folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env_table.h"
#include "expr/expr_fixture.h"
#include "expr/stores/sysvars.h"
#include "platform/headless.h"
#include "platform/temp_folder.h"
#include "screens/geometry.h"
#include "screens/window_stack.h"
#include "shell/logo.h"
#include "shell/main_window.h"

namespace vtl::test {
namespace {

class MainWindowTest : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        platform::headless_layer().reset();
        screens::win_reset();
        platform::headless_layer().set_box_sink(
            [this](std::string_view caption, std::string_view text) { boxes.push_back(std::string(caption) + "|" + std::string(text)); });
    }
    void TearDown() override {
        platform::headless_layer().set_box_sink(nullptr);
        screens::win_reset();
        expr::sysvar_set(expr::SysVar::AuxStat, 0);
        ExprTest::TearDown();
    }
    platform::WindowId open(bool form) {
        screens::WindowRuntime r;
        r.form = form;
        screens::WindowOpen w;
        w.runtime = screens::runtime_add(r);
        platform::WindowId id = platform::kNoWindow;
        EXPECT_EQ(screens::win_open(w, &id), 0);
        return id;
    }

    std::vector<std::string> boxes;
    TempFolder folder;
};

TEST_F(MainWindowTest, WithOtherWindowsOpenTheCloseRequestWarnsAndStays) {
    open(false);
    open(true);
    open(true);
    open(true);
    EXPECT_EQ(shell::close_request(), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Mensaje Informativo|Aun hay ventanas abiertas (3 Pantallas, 4 Ventanas)"});
}

TEST_F(MainWindowTest, AuxStatBit32ClosesWithoutAsking) {
    open(false);
    expr::sysvar_set(expr::SysVar::AuxStat, 32);
    EXPECT_EQ(shell::close_request(), 1);
    EXPECT_TRUE(boxes.empty());
    // Without it the question is asked; unanswered, the program stays.
    expr::sysvar_set(expr::SysVar::AuxStat, 0);
    EXPECT_EQ(shell::close_request(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    // The whole question, its two lines parted by one line break.
    EXPECT_EQ(boxes[0], "Solicitud de Informaci\xF3n|Recuerde sus Copias de Seguridad\r\n\xBF"
                        "Desea Cerrar la aplicacion? (0 Pantallas, 1 Ventanas)");
}

TEST_F(MainWindowTest, TheLogoFallsBackToThePartnerFileAndTheWindowStaysWithoutEither) {
    const platform::WindowId main = open(false);
    core::env_set(0, core::env::kDocPath, core::strval_of(folder.runtime()));
    const platform::HeadlessLayer& layer = platform::headless_layer();
    EXPECT_TRUE(shell::main_logo_draw(main, shell::logo_bitmap()));
    ASSERT_NE(layer.control_record(main, shell::kLogoControl), nullptr);
    const platform::PixelRect placed = layer.control_record(main, shell::kLogoControl)->def.rect;
    EXPECT_EQ(placed, shell::logo_place(screens::geom_client_width(), screens::geom_client_height()));
    platform::window_layer().destroy_control(main, shell::kLogoControl);
    // Bytes no one can draw: the partner logo, when it is there.
    EXPECT_FALSE(shell::main_logo_draw(main, "not a bitmap"));
    folder.make_file("logo_partner.bmp", shell::logo_bitmap());
    EXPECT_TRUE(shell::main_logo_draw(main, "not a bitmap"));
    EXPECT_EQ(layer.control_record(main, shell::kLogoControl)->def.image, folder.runtime("logo_partner.bmp"));
}

TEST(MainLogo, StandsCentredAtItsOwnSizeOrSmallerWithItsProportions) {
    const struct {
        int width, height;
        platform::PixelRect rect;
    } cases[] = {
        {960, 576, {320, 188, 320, 200}},   // the default grid: its own size, centred
        {326, 206, {3, 3, 320, 200}},       // just fits
        {200, 150, {3, 14, 194, 121}},      // narrower: as wide as there is room
        {800, 106, {320, 3, 160, 100}},     // lower: as high as there is room
        {0, 0, {3, 3, 1, 1}},
    };
    for (const auto& c : cases) {
        const platform::PixelRect r = shell::logo_place(c.width, c.height);
        EXPECT_EQ(r, c.rect) << c.width << "x" << c.height;
    }
}

TEST_F(MainWindowTest, TheMenuNamesFieldsAfterTheFirstGiveTheGrid) {
    const struct {
        const char* menu;
        int cols, rows;
    } cases[] = {
        {"P0MENU", 80, 24},
        {"P0MENU,100,30", 100, 30},
        {"P0MENU, ,28", 80, 28},       // an empty field keeps its size
        {"P0MENU,ancho,9999", 80, 24},  // so does one that is no size
    };
    for (const auto& c : cases) {
        screens::geom_set_default(80, 24);
        shell::main_grid_setup(c.menu);
        EXPECT_EQ(screens::geom_current().cols, c.cols) << c.menu;
        EXPECT_EQ(screens::geom_current().rows, c.rows) << c.menu;
    }
    screens::geom_set_default(80, 24);
}

}  // namespace
}  // namespace vtl::test
