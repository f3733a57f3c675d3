// Accept windows on the headless layer, played from action scripts: typing,
// moving and confirming, ALARM$ keeping the focus, cancel, results and the
// remembered capture, BOUNDS$, Ctrl+End, the store engine's conversions and
// refresh closure, and the handler and its capture stack.
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "screens/accept.h"
#include "screens/field_store.h"
#include "screens/geometry.h"
#include "screens/param_list.h"
#include "screens/screen_vars.h"
#include "screens/window_stack.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

class Accepts : public test::ScreensTest {
protected:
    void SetUp() override {
        test::ScreensTest::SetUp();
        screen_vars_install();
        layer().set_box_sink([this](std::string_view caption, std::string_view text) {
            boxes.push_back(std::string(caption) + "|" + std::string(text));
        });
    }
    void TearDown() override {
        layer().set_box_sink(nullptr);
        screen_tables_reset();
        test::ScreensTest::TearDown();
    }
    static std::string eval(const char* text) {
        const core::ScratchScope scope;
        return std::string(expr::expr_eval_text(core::strval_of(text)).view());
    }
    // A form built on its own window as an Accept builds it, not yet
    // served; form_free ends it.
    int build(std::string_view form_text, int set_win_flags, platform::WindowId* window) {
        core::ErrCode built = 0;
        const int state = test::accept_form_build(form_text, set_win_flags, window, &built);
        EXPECT_EQ(built, 0) << form_text;
        return state;
    }
    bool has_control(platform::WindowId window, int field) {
        return layer().control_record(window, 1999 + field) != nullptr;
    }
    std::vector<std::string> boxes;
};

constexpr std::string_view kOrder =
    "'Nombre:':'A10':NOM$,'Kilos:':'N4':KG#,'Doble:':'N5' /ASSIGN$=\",,_SCRF2#*2\":_SCRF2#$=\"_SCRF3#\":"
    "ALARM$=\",'Demasiados kilos' _SCRF2#<100\"";

TEST_F(Accepts, TypedValuesAreCheckedOnLeavingComputedAndAssignedOnConfirm) {
    script("type Ana\nkey Enter\ntype 150\nkey Enter\ntype 40\nkey Tab\nkey Enter\n");
    const AcceptResult r = accept("Pedido", kOrder, true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.values, "'Ana','40','80'");
    EXPECT_EQ(eval("NOM$"), "Ana");
    EXPECT_EQ(eval("KG#"), "40");
    // The over-limit value was refused once with the alarm's text; the
    // focus stayed on the field, so the next "type" corrected it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Demasiados kilos"), std::string::npos) << boxes[0];
    EXPECT_EQ(std::string(core::env_get(9, 7).view()), "'Ana','40','80'");
    EXPECT_EQ(core::env_count(kParamStack), 0);
    EXPECT_EQ(layer().windows_open(), 0);
    EXPECT_EQ(geom_current().cols, 80);   // the form's geometry is gone with it
    EXPECT_EQ(geom_current().rows, 24);
    EXPECT_EQ(geom_current().left_margin, 0);
}

TEST_F(Accepts, EscAndTheCloseBoxCancelAndAssignNothing) {
    for (const char* keys : {"type Eva\nkey Esc\n", "type Eva\n"}) {   // the script's end closes the window
        ASSERT_EQ(expr::expr_eval(core::strval_of("NOM$='antes'")), 1);
        script(keys);
        const AcceptResult r = accept("Pedido", kOrder, true);
        EXPECT_EQ(r.status, core::err::kCancelled) << keys;
        EXPECT_EQ(eval("NOM$"), "antes") << keys;
        EXPECT_EQ(layer().windows_open(), 0);
        EXPECT_EQ(core::env_count(kParamStack), 0);
        EXPECT_EQ(geom_current().extra_rows, 0);
    }
}

TEST_F(Accepts, TheSameFormTextOffersThePreviousValuesAnotherStartsEmpty) {
    script("type Ana\nkey Enter\ntype 5\nkey Enter\nkey Enter\n");
    ASSERT_EQ(accept("Pedido", kOrder, true).status, 0);
    script("key Enter\nkey Enter\nkey Enter\n");
    const AcceptResult again = accept("Pedido", kOrder, true);
    EXPECT_EQ(again.values, "'Ana','5','10'");
    script("key Enter\n");
    const AcceptResult other = accept("Otro", "'Nombre:':'A10':NOM$", true);
    EXPECT_EQ(other.values, "''");
}

TEST_F(Accepts, ResultsQuoteValuesAndBuildTheCondition) {
    script("type O'Brien\nkey Enter\ntype ABC\nkey Enter\nkey Enter\ntype 7\nkey Enter\n");
    const AcceptResult r = accept("Buscar", "'Nota:':'A10','Cliente:':'A6':CLIENTE{}==,'Ciudad:':'A6':CIUDAD{}==,"
                                             "'Desde:':'N4':IMP#>=:'':OTRO#", true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.values, "\"O'Brien\",'ABC','','7'");
    EXPECT_EQ(r.condition, "CLIENTE{}=='ABC'&&IMP#>=7");   // a blank value adds nothing
    EXPECT_EQ(eval("OTRO#"), "7");                         // part 5 names where the value goes
    EXPECT_EQ(std::string(core::env_get(9, 1).view()), "CLIENTE{}=='ABC'&&IMP#>=7");
}

TEST_F(Accepts, BoundsWrapCtrlEndConfirmsUncheckedAndReportsKeyZero) {
    const std::string form_text =
        "'A:':'N2':A,'B:':'N2':B,'C:':'N2':C /BOUNDS$=\"_SCRF1#,_SCRF2#\":ALARM$=\",,_SCRF3#>50\"";
    // Inside the bounds, Enter on B wraps to A instead of confirming.
    script("type 1\nkey Enter\ntype 2\nkey Enter\ntype 3\nkey Ctrl+End\n");
    const AcceptResult r = accept("Rango", form_text, true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.exit_key, 0);
    EXPECT_EQ(eval("A"), "3");
    EXPECT_EQ(eval("B"), "2");
    EXPECT_TRUE(expr::sysvar_test(static_cast<int>(expr::SysVar::ScrStat), 16));
}

TEST_F(Accepts, AnAlarmOfTwoOrMoreIsItsOwnCodeAndTheLastFieldConfirmsOnlyWhenItPasses) {
    script("type 9\nkey Enter\nkey Esc\n");
    const AcceptResult r = accept("Codigo", "'N:':'N2':N /ALARM$=\"140*(_SCRF1#>5)+(_SCRF1#<6)\"", true);
    EXPECT_EQ(r.status, core::err::kCancelled);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("BADEXPRESION"), std::string::npos) << boxes[0];
}

TEST_F(Accepts, ConversionsCutTrailingBlanksButNotOfOptionalDates) {
    script("type 03-15-2024\nkey Enter\ntype y\nkey Enter\ntype  clave  \nkey Enter\n");
    const AcceptResult r = accept("Tipos", "'Fecha:':'D10':FEC$,'Activo:':'L1':ACT,'Clave:':'P8':CLV$", true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(eval("FEC$"), "20240315");
    EXPECT_EQ(eval("ACT"), "1");
    EXPECT_EQ(eval("CLV$"), " clave");
}

TEST_F(Accepts, AStatementThatStoresIntoItsOwnFieldDoesNotRecurse) {
    // Each field's statement stores into the other through hook 0's names;
    // a statement already running is not started again.
    const std::string form_text =
        "'A:':'N4','B:':'N4' /PERFORM$=\"_SCRF2#=_SCRF1#+1,_SCRF1#=_SCRF2#+1\"";
    script("type 1\nkey Enter\nkey Enter\n");
    const AcceptResult r = accept("Ciclo", form_text, true);
    EXPECT_EQ(r.status, 0);
    // A's statement sets B to 2; B's sets A to 3 without running A's again.
    EXPECT_EQ(r.values, "'3','2'");
}

int g_handler_key = -1;
std::string g_handler_form;
core::ErrCode remember_key(int key) {
    g_handler_key = key;
    g_handler_form = std::string(core::env_top(kCaptureStack).view());
    return 7;
}

TEST_F(Accepts, TheHandlerSeesTheFormTextWhichIsPoppedAfterIt) {
    script("key Esc\n");
    EXPECT_EQ(accept_with_handler("H", "'X:':'A1'", &remember_key), 7);
    EXPECT_EQ(g_handler_key, 3);
    EXPECT_EQ(g_handler_form, "'X:':'A1'");
    EXPECT_EQ(core::env_count(kCaptureStack), 0);
}

TEST_F(Accepts, ABuildErrorShowsNoWindowAndPopsTheParameterEntry) {
    const AcceptResult r = accept("Mal", "'X:':NADA(", true);
    EXPECT_GE(r.status, core::err::kFirstError);
    EXPECT_EQ(layer().windows_open(), 0);
    EXPECT_EQ(core::env_count(kParamStack), 0);
    EXPECT_EQ(geom_current().top_margin, 0);
}

}  // namespace
}  // namespace vtl::screens

namespace vtl::screens {
namespace {

TEST_F(Accepts, ScreenSizeSetsTheGridAndThePlacementOfTheForm) {
    // 40 columns and 5 rows, 4 columns of left margin, 2 rows on top, 3
    // below, lines 50% taller; cells are 12 by 24 pixels.
    platform::WindowId window = platform::kNoWindow;
    const int state = build("'Nombre:':'A10':N$,'Kilos:':'N4':K /SCREENSIZE$=\"40,5,4,2,3,50\"", 0, &window);
    const platform::HeadlessWindow* w = layer().window_record(window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->def.client.width, (40 + 4) * 12);
    EXPECT_EQ(w->def.client.height, (5 + 2 + 3) * 24 * 150 / 100);
    // The second input: row 2, after the longest label (7 characters).
    const platform::HeadlessControl* kilos = layer().control_record(window, 2001);
    ASSERT_NE(kilos, nullptr);
    EXPECT_EQ(kilos->def.rect.x, (8 + 4 - 1) * 12 + 1);
    EXPECT_EQ(kilos->def.rect.y, (2 + 2 - 1) * 36 + 1);
    form_free(state);
    // An empty entry keeps what the fields ask for; the margins go back.
    const int other = build("'Nombre:':'A10':N$ /SCREENSIZE$=\",3\"", 0, &window);
    EXPECT_EQ(layer().window_record(window)->def.client.width, (25 + 2) * 12);
    EXPECT_EQ(layer().window_record(window)->def.client.height, (3 + 1 + 2) * 24);
    form_free(other);
}

TEST_F(Accepts, DeferredControlsComeWithTheFirstPaintShowingTheirValues) {
    platform::WindowId window = platform::kNoWindow;
    const int state = build("'Nombre:':'A10':N$,'Kilos:':'N4':K", set_win::kDeferred, &window);
    EXPECT_FALSE(has_control(window, 1));
    ASSERT_EQ(field_store(state, 1, "Ana", store_flag::kTyped), 0);
    layer().activate_window(window);
    ASSERT_TRUE(has_control(window, 1));
    EXPECT_TRUE(has_control(window, 2));
    EXPECT_EQ(layer().text(window, 2000), "Ana");
    form_free(state);
}

TEST_F(Accepts, AGridsBoundsRangeGetsNoControlsAFormsDoes) {
    const std::string form_text =
        "'Doc:':'N4','Art:':'A6','Uds:':'N4','Total:':'N6' /BOUNDS$=\"_SCRF2$,_SCRF3#\"";
    platform::WindowId window = platform::kNoWindow;
    const int lines = build(form_text, set_win::kLinesApart, &window);
    EXPECT_TRUE(has_control(window, 1));
    EXPECT_FALSE(has_control(window, 2));
    EXPECT_FALSE(has_control(window, 3));
    EXPECT_TRUE(has_control(window, 4));
    form_free(lines);
    const int form = build(form_text, 0, &window);
    for (int field = 1; field <= 4; ++field) EXPECT_TRUE(has_control(window, field)) << field;
    form_free(form);
}

TEST_F(Accepts, KeymapIsTheFormsWhileItIsCurrent) {
    script("key Enter\n");
    const AcceptResult r = accept("Mapa", "'A:':'N2':A /KEYMAP%=1:ON_CONFIRM$=\"KM=_KEYMAP\"", true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(eval("KM"), "1");
}

}  // namespace
}  // namespace vtl::screens

namespace vtl::screens {
namespace {

std::vector<int> g_actions;
core::ErrCode record_action(int runtime, int action) {
    g_actions.push_back(action);
    return accept_action(runtime, action);
}

TEST_F(Accepts, AScannedCodeFillsTheFieldBySCANSETOrAsksForItsWindowBySCANWIN) {
    platform::WindowId window = platform::kNoWindow;
    const int state = build("'Art:':'A8':ART$,'Lote:':'A6':LOTE$ /SCANSET$=\"FN$MIDS(_SCAN$;3;8)\":"
                            "SCANWIN$=\"0,FN#SLEN(_SCAN$)>4\"",
                            0, &window);
    screen_state_set_current(state);
    screen_action_set(&record_action, nullptr, nullptr);
    g_actions.clear();
    layer().activate_window(window);
    ASSERT_EQ(screen_state_at(state)->cur_field, 1);
    // Field 1: its SCANWIN$ is false, its SCANSET$ makes the value; the
    // focus moves on. The code is kept to 20 characters.
    ASSERT_EQ(screen_scanned(state, "8412345678905123456789XYZ"), 0);
    EXPECT_EQ(eval("_SCAN$"), "84123456789051234567");
    EXPECT_EQ(field_text(*screen_state_at(state), 1), "12345678");
    EXPECT_EQ(screen_state_at(state)->cur_field, 2);
    // Field 2: SCANWIN$ holds, so the field is emptied and its window asked for.
    ASSERT_EQ(field_store(state, 2, "L-7", store_flag::kTyped), 0);
    g_actions.clear();
    ASSERT_EQ(screen_scanned(state, "LOTE99"), 0);
    layer().pump();   // the posted action arrives
    EXPECT_EQ(field_text(*screen_state_at(state), 2), "");
    EXPECT_EQ(g_actions, std::vector<int>{18});
    form_free(state);
}

}  // namespace
}  // namespace vtl::screens
