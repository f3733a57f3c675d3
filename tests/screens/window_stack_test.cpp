// The window stack: its limit, where entries go, modal owners and the
// geometry a form leaves behind.
#include <vector>

#include "screens/geometry.h"
#include "screens/window_stack.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

using platform::WindowId;

class WindowStack : public test::ScreensTest {
protected:
    // Opens one window through the stack with the given modality and runtime index. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    WindowId open(bool modal = false, int runtime = kNoRuntime) {
        WindowOpen o;
        o.modal = modal;
        o.runtime = runtime;
        WindowId w = platform::kNoWindow;
        EXPECT_EQ(win_open(o, &w), 0);
        return w;
    }
};

TEST_F(WindowStack, ThirtyTwoWindowsOpenAndThe33rdIs179LeavingNothing) {
    std::vector<WindowId> windows;
    // Each open also creates a window in the headless layer, so the stack depth and the layer
    // count rise together to 32.
    for (int i = 0; i < kMaxWindows; ++i) windows.push_back(open());
    EXPECT_EQ(win_depth(), 32);
    EXPECT_EQ(layer().windows_open(), 32);
    WindowOpen o;
    // Preset to 77 to show that a refused open writes kNoWindow back instead of leaving the
    // caller's value.
    WindowId w = 77;
    EXPECT_EQ(win_open(o, &w), 179);
    EXPECT_EQ(w, platform::kNoWindow);
    // A refused open makes nothing partway: depth, layer count and top are all unchanged.
    EXPECT_EQ(win_depth(), 32);
    EXPECT_EQ(layer().windows_open(), 32);
    EXPECT_EQ(win_top(), windows.back());
}

TEST_F(WindowStack, DestroyRemovesItsOwnEntryWhereverItStands) {
    const WindowId a = open();
    const WindowId b = open();
    const WindowId c = open();
    // b sits in the middle. Destroying it keeps a and c in their order, so c stays on top.
    win_destroy(b);
    EXPECT_EQ(win_depth(), 2);
    EXPECT_FALSE(win_on_stack(b));
    EXPECT_EQ(win_top(), c);
    win_destroy(c);
    EXPECT_EQ(win_top(), a);
    // c is already gone, so the second destroy finds no entry and changes nothing.
    win_destroy(c);   // twice is nothing
    EXPECT_EQ(win_depth(), 1);
}

TEST_F(WindowStack, PushingAWindowOnTheStackRaisesItWithItsRuntime) {
    const WindowId a = open();
    const WindowId b = open();
    // a is already on the stack, so the push moves it to the top with runtime 5 instead of adding
    // a second entry, and the depth stays 2.
    EXPECT_EQ(win_push(a, 5), 0);
    EXPECT_EQ(win_top(), a);
    EXPECT_EQ(win_top_runtime(), 5);
    EXPECT_EQ(win_depth(), 2);
    // Once a leaves, b, the next entry down, becomes the top.
    win_destroy(a);
    EXPECT_EQ(win_top(), b);
}

TEST_F(WindowStack, AModalWindowDisablesItsOwnerWhichIsFocusedAgainAfter) {
    const WindowId owner = open();
    platform::ControlDef edit;
    edit.kind = platform::ControlKind::Edit;
    edit.id = 2000;
    // The owner gets a focused control so the test can check that focus returns to it after the
    // modal window closes.
    layer().create_control(owner, edit);
    layer().focus_control(owner, 2000);
    // Opening a modal window disables the window beneath it, which becomes its owner.
    const WindowId modal = open(true);
    EXPECT_FALSE(layer().window_enabled(owner));
    EXPECT_TRUE(layer().window_enabled(modal));
    win_destroy(modal);
    EXPECT_TRUE(layer().window_enabled(owner));
    EXPECT_EQ(layer().active_window(), owner);
    EXPECT_EQ(layer().focused_control(owner), 2000);
}

TEST_F(WindowStack, TheGeometryOverrideResetsWhenTheFormCloses) {
    // The override and the margins apply to the next window opened.
    geom_set_override(40, 10);
    geom_set_margins(2, -1, 3, -1);
    const WindowId w = open();
    EXPECT_EQ(layer().window_record(w)->def.cols, 40);
    EXPECT_EQ(geom_current().cols, 40);
    // The third margin argument shows up as extra_rows.
    EXPECT_EQ(geom_current().extra_rows, 3);
    // Closing the form resets the geometry to the 80 x 24 default that the fixture set, with the
    // margins back to 0.
    win_destroy(w);
    EXPECT_EQ(geom_current().cols, 80);
    EXPECT_EQ(geom_current().rows, 24);
    EXPECT_EQ(geom_current().left_margin, 0);
    EXPECT_EQ(geom_current().extra_rows, 0);
}

TEST_F(WindowStack, AFormAboveTheWorkAreaScrollsByTheExcess) {
    // 24 x 12 cells: 120 columns are 1440 pixels, 100 rows 2400.
    geom_set_override(120, 100);
    // The expected scroll depends on the headless work area, so the test reads it instead of
    // assuming it. The checks hold only while the work area is smaller than 1440 x 2400.
    const platform::PixelRect work = layer().work_area();
    const WindowId w = open();
    const platform::HeadlessWindow* rec = layer().window_record(w);
    // The client area is clipped to the work area and the rest becomes scroll range, for example
    // 1440 minus the work area's width.
    EXPECT_EQ(rec->scroll_h, 120 * 12 - work.width);
    EXPECT_EQ(rec->scroll_v, 100 * 24 - work.height);
    EXPECT_EQ(rec->def.client.width, work.width);
    EXPECT_EQ(rec->def.client.height, work.height);
    win_destroy(w);
    // The override was reset when w closed, so this window is 80 x 24 and needs no vertical
    // scroll.
    const WindowId small = open();
    EXPECT_EQ(layer().window_record(small)->scroll_v, 0);
}

TEST_F(WindowStack, TheWindowThatBecomesCurrentSetsTheKeyMap) {
    WindowRuntime r;
    r.keymap = 1;
    // runtime_add answers the runtime's index, which open passes on in WindowOpen.runtime.
    const int one = runtime_add(r);
    const WindowId a = open(false, one);
    // The keymap of the current window's runtime is applied both to the screens and to the layer.
    EXPECT_EQ(keymap_current(), 1);
    EXPECT_EQ(layer().keymap(), 1);
    r.keymap = 0;
    const WindowId b = open(false, runtime_add(r));
    EXPECT_EQ(keymap_current(), 0);
    // With b gone, a is current again and its keymap 1 comes back.
    win_destroy(b);
    EXPECT_EQ(keymap_current(), 1);
    win_destroy(a);
}

}  // namespace
}  // namespace vtl::screens
