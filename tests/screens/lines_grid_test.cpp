// The lines grid of documents, the toolbar and the status row.
#include <string>
#include <vector>

#include "expr/sysvars.h"
#include "screens/controls.h"
#include "screens/lines_grid.h"
#include "screens/toolbar.h"
#include "screens/window_stack.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

// Each grid event is recorded as "control:event:row". The list is global because the handler is a
// plain function pointer and cannot capture state.
std::vector<std::string> g_grid_events;

core::ErrCode grid_handler(int, int control, platform::GridEvent event, int row) {
    g_grid_events.push_back(std::to_string(control) + ":" + std::to_string(static_cast<int>(event)) + ":" +
                            std::to_string(row));
    return 0;
}

// Each test gets a fresh MantDlg window whose runtime sends grid events to grid_handler; the event
// list is cleared first.
class LinesGrid : public test::ScreensTest {
protected:
    void SetUp() override {
        test::ScreensTest::SetUp();
        g_grid_events.clear();
        WindowRuntime r;
        r.grid = &grid_handler;
        WindowOpen o;
        o.kind = platform::WindowKind::MantDlg;
        o.runtime = runtime_add(r);
        ASSERT_EQ(win_open(o, &window), 0);
    }
    platform::WindowId window = platform::kNoWindow;
    // Each column has a title, a width in characters and a type letter.
    const std::vector<GridColumn> columns = {{"CODIGO", 6, 'A'}, {"CANTIDAD", 5, 'N'}, {"PRECIO", 8, '2'}};
};

// Grid 0 is control 3200. Column widths are chars*12, and the first column gets 2 extra pixels:
// 74, 60 and 96, 230 in total. 'A' aligns left, while 'N' and '2' align right. The grid is placed
// at geom_x(2), geom_y(10).
TEST_F(LinesGrid, ColumnsFollowTheLineFields) {
    ASSERT_EQ(grid_create(window, 0, 10, 2, 5, columns), 0);
    const platform::HeadlessControl* grid = layer().control_record(window, 3200);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->def.kind, platform::ControlKind::ListView);
    ASSERT_EQ(grid->def.columns.size(), 3u);
    EXPECT_EQ(grid->def.columns[0].width, 6 * 12 + 2);
    EXPECT_EQ(grid->def.columns[1].width, 5 * 12);
    EXPECT_EQ(grid->def.columns[0].align, platform::Align::Left);
    EXPECT_EQ(grid->def.columns[1].align, platform::Align::Right);
    EXPECT_EQ(grid->def.columns[2].align, platform::Align::Right);
    EXPECT_EQ(grid->def.columns[1].title, "CANTIDAD");
    EXPECT_EQ(grid->def.rect.x, geom_x(2));
    EXPECT_EQ(grid->def.rect.y, geom_y(10));
    EXPECT_EQ(grid->def.rect.width, 74 + 60 + 96);
}

// Grid 1 is control 3201. Row and column indices are zero-based, so grid_set_row(…, 1, …) replaces
// the "B2" row, and cell (1,1) becomes "4".
TEST_F(LinesGrid, RowsSelectionAndLineControlsOverARow) {
    ASSERT_EQ(grid_create(window, 1, 10, 2, 5, columns), 0);
    const std::vector<std::vector<std::string>> rows = {{"A1", "2", "10.50"}, {"B2", "1", "3.00"}};
    grid_set_rows(window, 1, rows);
    const std::vector<std::string> changed = {"B2", "4", "3.00"};
    grid_set_row(window, 1, 1, changed);
    EXPECT_EQ(layer().list_row_count(window, 3201), 2);
    EXPECT_EQ(layer().list_cell(window, 3201, 1, 1), "4");
    grid_select(window, 1, 1);
    EXPECT_EQ(grid_selection(window, 1), 1);

    // Three line fields, each 4 characters wide, placed on the same screen row.
    std::vector<platform::ControlId> line;
    for (int n = 1; n <= 3; ++n) {
        ScreenField f;
        f.row = 20;
        f.col = 1;
        f.disp_width = 4;
        ASSERT_EQ(control_field(window, n, f, ""), 0);
        line.push_back(field_control(n));
    }
    // Placing the line moves each control over its column within the grid row. The second control
    // lands at x+74 and takes its column's 60 pixels, not its own width of 4 characters.
    grid_place_line(window, 1, 1, line);
    const platform::PixelRect row = grid_row_rect(window, 1, 1);
    const platform::HeadlessControl* second = layer().control_record(window, field_control(2));
    EXPECT_EQ(second->def.rect, (platform::PixelRect{row.x + 74, row.y, 60, row.height}));
}

TEST_F(LinesGrid, GridEventsReachTheGridHandler) {
    ASSERT_EQ(grid_create(window, 0, 10, 2, 5, columns), 0);
    // The handler receives the grid control id and the row as delivered; RightClick records as 3
    // and DoubleClick as 2.
    layer().deliver_grid(window, 3200, platform::GridEvent::RightClick, 3);
    layer().deliver_grid(window, 3200, platform::GridEvent::DoubleClick, 0);
    EXPECT_EQ(g_grid_events, (std::vector<std::string>{"3200:3:3", "3200:2:0"}));
}

// Button ids are 3000 plus the action. The four buttons share the 960-pixel row: 240 pixels each,
// at x = i*240, y 2.
TEST_F(LinesGrid, ToolbarButtonsShareTheRowAndCarryTheirActions) {
    const int actions[] = {1, 2, 3, 8};
    const std::string captions[] = {"Nuevo", "Inic.", "Ant.", "Grabar"};
    ASSERT_EQ(toolbar_create(window, actions, captions, false, false), 0);
    const int width = 80 * 12 / 4;
    for (int i = 0; i < 4; ++i) {
        const platform::HeadlessControl* b = layer().control_record(window, 3000 + actions[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->def.rect.x, i * width);
        EXPECT_EQ(b->def.rect.y, 2);
        EXPECT_EQ(b->def.rect.width, width);
        EXPECT_EQ(b->def.text, captions[i]);
    }
    layer().deliver_command(window, 3008);   // reaches the runtime as action 25 with SVE
}

// With both flags set, the buttons are 60 pixels wide and stacked at one x. A caption becomes the
// button's image file name, and its text stays empty.
TEST_F(LinesGrid, AVerticalBarStacks60PixelButtonsAndImagesNameTheirFiles) {
    const int actions[] = {5, 6, 7};
    const std::string captions[] = {"sig.bmp", "ult.bmp", "buscar.bmp"};
    ASSERT_EQ(toolbar_create(window, actions, captions, true, true), 0);
    const platform::HeadlessControl* first = layer().control_record(window, 3005);
    const platform::HeadlessControl* third = layer().control_record(window, 3007);
    EXPECT_EQ(first->def.rect.width, 60);
    EXPECT_EQ(third->def.rect.x, first->def.rect.x);
    EXPECT_EQ(third->def.rect.y, first->def.rect.y + 2 * first->def.rect.height);
    EXPECT_EQ(third->def.image, "buscar.bmp");
    EXPECT_EQ(third->def.text, "");
}

// Options 0x10, 0x20 and 0x40 give three controls on screen row 24: the key box 3101 ("[ 1 ]", 60
// wide), position 1480 at x 60, 84 wide, and title 1481, which ends at 960. Creating 1480 again
// fails with 179.
TEST_F(LinesGrid, TheStatusRowHoldsWhatItsOptionsAsk) {
    ASSERT_EQ(status_row_create(window, 0x10 | 0x20 | 0x40, "1"), 0);
    const platform::HeadlessControl* key = layer().control_record(window, 3101);
    const platform::HeadlessControl* position = layer().control_record(window, 1480);
    const platform::HeadlessControl* title = layer().control_record(window, 1481);
    ASSERT_TRUE(key && position && title);
    EXPECT_EQ(key->def.text, "[ 1 ]");
    EXPECT_EQ(key->def.rect.width, 60);
    EXPECT_EQ(position->def.rect.x, 60);
    EXPECT_EQ(position->def.rect.width, 7 * 12);
    EXPECT_EQ(title->def.rect.x + title->def.rect.width, 80 * 12);
    EXPECT_EQ(key->def.rect.y, geom_y(24));
    ASSERT_EQ(status_row_create(window, 0x20, ""), 179);   // 1480 is there already
}

}  // namespace
}  // namespace vtl::screens

namespace vtl::screens {
namespace {

using Controls = LinesGrid;

// Reuses the LinesGrid window. Setting bit 16 of AuxStat turns an 'L' field into a check box;
// otherwise 'L' is a plain edit. Each field goes on its own row n, so the ids and rectangles stay
// distinct. An edit of width 4 shows "1abc".
TEST_F(Controls, FieldsBecomeEditsCheckBoxesOrPasswordEdits) {
    struct Case {
        char type;
        bool aux16;
        platform::ControlKind kind;
        bool password;
        platform::Align align;
    };
    const Case cases[] = {
        {'A', false, platform::ControlKind::Edit, false, platform::Align::Left},
        {'P', false, platform::ControlKind::Edit, true, platform::Align::Left},
        {'N', false, platform::ControlKind::Edit, false, platform::Align::Right},
        {'2', false, platform::ControlKind::Edit, false, platform::Align::Right},
        {'L', false, platform::ControlKind::Edit, false, platform::Align::Left},
        {'L', true, platform::ControlKind::CheckBox, false, platform::Align::Left},
    };
    int n = 1;
    for (const Case& c : cases) {
        expr::sysvar_flag(static_cast<int>(expr::SysVar::AuxStat), 16, c.aux16);
        ScreenField f;
        f.row = n;
        f.col = 10;
        f.type = c.type;
        f.width = 4;
        screen_field_widths(f, false);
        ASSERT_EQ(control_field(window, n, f, "1abcdef"), 0);
        const platform::HeadlessControl* rec = layer().control_record(window, field_control(n));
        EXPECT_EQ(rec->def.kind, c.kind) << c.type;
        EXPECT_EQ(rec->def.password, c.password) << c.type;
        EXPECT_EQ(rec->def.align, c.align) << c.type;
        EXPECT_EQ(rec->def.rect, geom_cell_rect(n, 10, 4)) << c.type;
        if (c.kind == platform::ControlKind::Edit) EXPECT_EQ(rec->def.text, "1abc") << c.type;
        else EXPECT_TRUE(rec->checked);
        ++n;
    }
    // The AuxStat bit is cleared so later controls are plain edits. Reusing field id 1 then fails
    // with 179.
    expr::sysvar_flag(static_cast<int>(expr::SysVar::AuxStat), 16, false);
    EXPECT_EQ(control_field(window, 1, ScreenField{}, ""), 179);   // the id is taken
}

// Dropdown 2000 holds the three entries, and its selection is reported back as the 1 it was given.
TEST_F(Controls, ADropDownListHoldsItsEntriesAndChoice) {
    const std::string entries[] = {"Efectivo", "Tarjeta", "Transferencia"};
    ASSERT_EQ(control_dropdown(window, 2000, 3, 10, 15, entries, 1), 0);
    EXPECT_EQ(layer().control_record(window, 2000)->def.items.size(), 3u);
    EXPECT_EQ(layer().selection(window, 2000), 1);
}

}  // namespace
}  // namespace vtl::screens
