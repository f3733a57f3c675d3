// The progress window: positions, the divisor's carry, endless mode and
// the ways to cancel.
#include <vector>

#include "platform/key_actions.h"
#include "screens/controls.h"
#include "screens/progress.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

// Each test ends with progress_close here, even one that already closed the window itself or
// stopped at a failed assertion.
class Progress : public test::ScreensTest {
protected:
    void TearDown() override {
        progress_close();
        test::ScreensTest::TearDown();
    }
};

TEST_F(Progress, TheWindowHoldsItsBarAndCancelButton) {
    ASSERT_EQ(progress_open({300, false, false, 100, 0}), 0);
    const platform::WindowId w = progress_window();
    const platform::HeadlessWindow* rec = layer().window_record(w);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->def.kind, platform::WindowKind::Progress);
    EXPECT_EQ(rec->title, "Proceso en progreso.....");
    EXPECT_EQ(rec->def.client.width, 340);
    EXPECT_EQ(rec->def.client.height, 90);
    const platform::HeadlessControl* cancel = layer().control_record(w, control_id::kProgressCancel);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->def.text, "Cancelar");
    EXPECT_EQ(cancel->def.rect, (platform::PixelRect{250, 35, 70, 20}));
    EXPECT_TRUE(progress_update(5));
    EXPECT_TRUE(progress_update(7));
    // With divisor 0 the updates add up unchanged: 5 then 7 put the bar at 12.
    EXPECT_EQ(layer().progress(w, 1), 12);
    progress_close();
    EXPECT_FALSE(layer().window_exists(w));
    EXPECT_EQ(win_depth(), 0);
}

TEST_F(Progress, EndlessModeStartsAgainAt1AfterPassing200) {
    // In endless mode, 201 single steps show 1 through 200, then wrap back to 1 instead of
    // stopping.
    ASSERT_EQ(progress_open({200, false, true, 0, 0}), 0);
    std::vector<int> seen;
    for (int i = 0; i < 201; ++i) {
        progress_update(1);
        seen.push_back(progress_position());
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[199], 200);
    EXPECT_EQ(seen[200], 1);
}

TEST_F(Progress, ADivisorCarriesItsRemainder) {
    // Units that the divisor 3 leaves over are carried into the next update: 2 gives 0 with 2
    // left; 2 more make 4, so 1 with 1 left; 5 more make 6, so 3 with 0 left; 1 stays at 3 with 1
    // left; 2 more make 3, so 4.
    ASSERT_EQ(progress_open({200, false, false, 100, 3}), 0);
    const std::pair<int, int> steps[] = {{2, 0}, {2, 1}, {5, 3}, {1, 3}, {2, 4}};
    for (const auto& [units, position] : steps) {
        progress_update(units);
        EXPECT_EQ(progress_position(), position) << units;
    }
}

TEST_F(Progress, EscTheCancelButtonOrTheCloseBoxCancel) {
    // Each way of cancelling makes progress_update return false while the window stays open until
    // progress_close.
    for (int way = 0; way < 3; ++way) {
        ASSERT_EQ(progress_open({200, true, false, 100, 0}), 0);
        const platform::WindowId w = progress_window();
        EXPECT_TRUE(progress_update(1));
        if (way == 0) layer().deliver_key(w, control_id::kProgressCancel, platform::Key::Esc);
        if (way == 1) layer().deliver_command(w, control_id::kProgressCancel);
        if (way == 2) layer().deliver_close(w);
        EXPECT_TRUE(progress_cancelled()) << way;
        EXPECT_FALSE(progress_update(1)) << way;
        EXPECT_TRUE(layer().window_exists(w)) << way;
        progress_close();
    }
}

TEST_F(Progress, TextModeShowsItsLine) {
    ASSERT_EQ(progress_open({200, true, false, 100, 0}), 0);
    // The text goes into control 1 of the progress window.
    progress_text("Copiando CLIENTES.FD");
    EXPECT_EQ(layer().text(progress_window(), 1), "Copiando CLIENTES.FD");
}

}  // namespace
}  // namespace vtl::screens
