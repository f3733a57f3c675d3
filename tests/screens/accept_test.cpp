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
