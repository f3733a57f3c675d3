// The grid pad on the headless layer: a grid of two columns built from a
// form text of field items, three empty rows and room for four. The line moves,
// insert and delete (refused at full capacity with the list unchanged),
// the right-click menu's codes, Esc closing it unconfirmed and the confirm
// reaching the caller's hook with the lines entered.
#include <string>
#include <vector>

#include "core/env_table.h"
#include "platform/key_actions.h"
#include "screens/controls.h"
#include "screens/dispatch.h"
#include "screens/grid_pad.h"
#include "screens/lines_grid.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

namespace act = platform::action;
namespace maint = platform::maint;

constexpr std::string_view kPayments = "'Fecha:':'A8':FECHA$,'Importe:':'N8':IMPORTE#";

// What the caller's hook saw: the lines of the pad when confirmed.
struct Seen {
    int calls = 0;
    int action = 0;
    std::string lines;
};

class GridPadTest : public test::ScreensTest {
protected:
    void SetUp() override {
        test::ScreensTest::SetUp();
        seen() = Seen{};
        layer().set_box_sink([this](std::string_view, std::string_view text) { boxes.emplace_back(text); });
    }
    void TearDown() override {
        grid_pad_free(pad);
        layer().set_box_sink(nullptr);
        screen_tables_reset();
        test::ScreensTest::TearDown();
    }
    static Seen& seen() {
        static Seen s;
        return s;
    }
    static std::string lines_of(const LineList& list) {
        std::string out;
        for (int line = 1; line <= list.count; ++line)
            out += lines_cell(list, list.row(line), 1) + "/" + lines_cell(list, list.row(line), 2) + "|";
        return out;
    }
    static ErrCode hook(int state, int action) {
        const GridPad* p = grid_pad_of_state(state);
        ++seen().calls;
        seen().action = action;
        seen().lines = p != nullptr ? lines_of(p->list) : "no pad";
        return 0x08;
    }
    void create(int rows = 3, int capacity = 4) {
        GridPadSetup setup;
        setup.title = "Vencimientos";
        setup.fields = kPayments;
        setup.rows = rows;
        setup.capacity = capacity;
        setup.hook = &hook;
        ASSERT_EQ(grid_pad_create(setup, &pad), 0);
    }
    ErrCode act_on(int action, int parameter = 0) {
        return dispatch_action(parameter == 0 ? action : platform::action_code(action, parameter), pad.window).reported;
    }
    void type(int field, std::string_view text) { layer().set_text(pad.window, field_control(field), text); }
    std::string grid_cell(int row, int column) { return layer().list_cell(pad.window, grid_control(0), row, column); }

    GridPad pad;
    std::vector<std::string> boxes;
};

TEST_F(GridPadTest, ItStartsWithItsEmptyRowsTheFirstCurrent) {
    create();
    EXPECT_EQ(pad.list.count, 3);
    EXPECT_EQ(pad.list.current, 1);
    EXPECT_EQ(lines_of(pad.list), "/|/|/|");
    const platform::HeadlessControl* grid = layer().control_record(pad.window, grid_control(0));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->def.columns.size(), 2u);
    EXPECT_EQ(grid->def.columns[0].title, "Fecha");
    EXPECT_EQ(grid->def.columns[1].title, "Importe");
    EXPECT_EQ(layer().list_row_count(pad.window, grid_control(0)), 3);
    // The line's controls stand over the first row.
    EXPECT_EQ(layer().control_record(pad.window, field_control(1))->def.rect.y,
              layer().list_row_rect(pad.window, grid_control(0), 0).y);
    // More rows than the capacity is refused.
    GridPad other;
    GridPadSetup setup;
    setup.fields = kPayments;
    setup.rows = 5;
    setup.capacity = 4;
    EXPECT_EQ(grid_pad_create(setup, &other), core::err::kNotHandled);
}

TEST_F(GridPadTest, LineMovesInsertAndDeleteKeepTheLinesEntered) {
    create();
    type(1, "01012027");
    type(2, "100");
    ASSERT_EQ(act_on(act::kMaintenance, maint::kNxt), 0);
    EXPECT_EQ(pad.list.current, 2);
    EXPECT_EQ(grid_cell(0, 0), "01012027");
    type(1, "01022027");
    type(2, "50");
    ASSERT_EQ(act_on(act::kMaintenance, maint::kPrv), 0);
    EXPECT_EQ(pad.list.current, 1);
    EXPECT_EQ(layer().text(pad.window, field_control(1)), "01012027");
    EXPECT_EQ(lines_of(pad.list), "01012027/100|01022027/50|/|");
    // A blank line goes in at the current one.
    ASSERT_EQ(act_on(act::kMaintenance, maint::kIns), 0);
    EXPECT_EQ(lines_of(pad.list), "/|01012027/100|01022027/50|/|");
    EXPECT_EQ(layer().text(pad.window, field_control(1)), "");
    // A fifth line is refused with the limit named, the lines unchanged.
    EXPECT_EQ(act_on(act::kMaintenance, maint::kIns), core::err::kNotHandled);
    EXPECT_EQ(lines_of(pad.list), "/|01012027/100|01022027/50|/|");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("MAXLIN%=4"), std::string::npos) << boxes[0];
    // Past the last line a new one would start: refused at capacity too.
    pad.list.current = 4;
    EXPECT_EQ(act_on(act::kMaintenance, maint::kNxt), core::err::kNotHandled);
    EXPECT_EQ(pad.list.count, 4);
    // Deleting the current line moves the others up.
    pad.list.current = 1;
    ASSERT_EQ(act_on(act::kMaintenance, maint::kDel), 0);
    EXPECT_EQ(lines_of(pad.list), "01012027/100|01022027/50|/|");
    EXPECT_EQ(layer().text(pad.window, field_control(1)), "01012027");
    EXPECT_EQ(grid_cell(1, 1), "50");
    // The only line deleted leaves one blank row to edit.
    grid_pad_free(pad);
    create(1, 4);
    type(1, "X");
    ASSERT_EQ(act_on(act::kMaintenance, maint::kDel), 0);
    EXPECT_EQ(lines_of(pad.list), "/|");
}

TEST_F(GridPadTest, TheRightClickMenuMapsToTheGridCodes) {
    create();
    type(1, "A");
    // "Eliminar" (entry 3, code 106) deletes the current line; "Insertar"
    // (2, 107) inserts one; "Visualizar" (1, 101) takes the row clicked.
    script("menu 3\nmenu 2\nmenu 1\n");
    layer().deliver_grid(pad.window, grid_control(0), platform::GridEvent::RightClick, 0);
    EXPECT_EQ(lines_of(pad.list), "/|/|");
    layer().deliver_grid(pad.window, grid_control(0), platform::GridEvent::RightClick, 0);
    EXPECT_EQ(pad.list.count, 3);
    layer().deliver_grid(pad.window, grid_control(0), platform::GridEvent::RightClick, 2);
    EXPECT_EQ(pad.list.current, 3);
    EXPECT_EQ(layer().selection(pad.window, grid_control(0)), 2);
    // A plain click takes the row as well.
    layer().deliver_grid(pad.window, grid_control(0), platform::GridEvent::Click, 1);
    EXPECT_EQ(pad.list.current, 2);
}

TEST_F(GridPadTest, EscClosesUnconfirmedAndTheConfirmReachesTheCallersHook) {
    create();
    script("type 15032027\nkey Tab\ntype 75\nkey Esc\n");
    EXPECT_EQ(grid_pad_serve(pad), core::err::kCancelled);
    EXPECT_EQ(seen().calls, 0);
    EXPECT_FALSE(layer().window_exists(pad.window));
    grid_pad_free(pad);

    create();
    script("type 15032027\nkey Tab\ntype 75\nkey Enter\ntype 15042027\nkey Tab\ntype 25\nkey Ctrl+End\n");
    EXPECT_EQ(grid_pad_serve(pad), 0);
    EXPECT_EQ(seen().calls, 1);
    EXPECT_EQ(seen().action, platform::action_code(act::kMaintenance, maint::kConfirm));
    EXPECT_EQ(seen().lines, "15032027/75|15042027/25|/|");
}

}  // namespace
}  // namespace vtl::screens
