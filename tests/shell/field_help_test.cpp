// Help on a field: the offers of its screen (HELP$) and its WINDOWS$
// window, the popup when there are two, the section a field's help names,
// and the window commands an entry becomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env_table.h"
#include "dispatch_fixture.h"
#include "expr/stores/sysvars.h"
#include "platform/headless.h"
#include "platform/temp_folder.h"
#include "platform/ui_session.h"
#include "screens/screen_def.h"
#include "shell/field_help.h"

namespace vtl::test {
namespace {

class FieldHelpTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // Section 02 holds the help for field 2, and 0102 the same field under prefix 1. The first
        // line of each section is its caption.
        folder.make_file("VTHELP.HLP", "02 Nombre\r\n02 El nombre completo.\r\n0102 Nombre ampliado\r\n0102 Otro texto.\r\n");
        // The definitions path points at the temporary folder, so VTHELP.HLP is found there.
        core::env_set(0, core::env::kDocPath, core::strval_of(folder.runtime()));
        platform::headless_layer().set_box_sink(
            [this](std::string_view caption, std::string_view text) { boxes.push_back(std::string(caption) + "|" + std::string(text)); });
        // From here on, window commands are recorded into g_code and g_parameters instead of being
        // run.
        capture_commands();
    }
    void TearDown() override {
        platform::headless_layer().set_box_sink(nullptr);
        platform::ui_session_stop();
        // The screen tables are reset because each test builds screen definitions that would
        // otherwise stay.
        screens::screen_tables_reset();
        DispatchTest::TearDown();
    }
    // Builds a screen definition that has only its parameter text, which is where HELP$ and
    // WINDOWS$ are read from.
    void screen(std::string_view params) {
        int index = 0;
        ASSERT_EQ(screens::screen_def_build({}, {}, {}, params, "", &index), 0);
    }
    void script(const std::string& text) { ASSERT_FALSE(platform::action_script().parse(text, "t.script")); }

    TempFolder folder;
    std::vector<std::string> boxes;
};

TEST_F(FieldHelpTest, TheFieldsSectionOfTheHelpFileIsShownWithoutAPopup) {
    struct Case {
        const char* params;
        const char* box;
    };
    // Traced for field 2: plain VTHELP.HLP reads section 02. With ",1", the 1 goes in front,
    // giving 0102. With ",7" it asks for 702, which is absent, so a box names the file and section
    // instead.
    const Case cases[] = {
        {"HELP$=VTHELP.HLP", "Nombre|El nombre completo."},
        {"HELP$=\"VTHELP.HLP,1\"", "Nombre ampliado|Otro texto."},
        // A section that is not there: the box names what was asked for.
        {"HELP$=\"VTHELP.HLP,7\"", "P\xE1ginas de Ayuda|Pagina de Ayuda no definida\r\nVTHELP.HLP,702"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        screen(c.params);
        EXPECT_EQ(shell::field_help(2, platform::kNoWindow), 0) << c.params;
        EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.params;
        // Showing help also records field 2 as the current edit field.
        EXPECT_EQ(expr::sysvar_get(expr::SysVar::CurEdFld), 2);
    }
}

TEST_F(FieldHelpTest, AWindowEntryAloneRunsAsItsCommand) {
    struct Case {
        const char* params;
        std::uint32_t code;
        const char* parameters_start;
    };
    // The upper 16 bits of the code carry the window type number (19 for ExpEval), and a bare name
    // such as CLIENTES goes with 5. Only the start of the parameters is compared.
    const Case cases[] = {
        {"WINDOWS$=\",Calculator\"", 2u << 16, "'Kgs:':'26','Tot:':'26' /FD$="},
        {"WINDOWS$=\",Add_Applet\"", 2u << 16, "'Kgs:':'26':,'Tot:':'26' /ASSIGN$="},
        {"WINDOWS$=\",'ExpEval X=1;X>0'\"", 19u << 16, "X=1"},
        {"WINDOWS$=\",CLIENTES\"", 5u << 16, "CLIENTES"},
    };
    for (const Case& c : cases) {
        screen(c.params);
        EXPECT_EQ(shell::field_help(2, platform::kNoWindow), 0) << c.params;
        EXPECT_EQ(g_code, c.code) << c.params;
        EXPECT_EQ(g_parameters.rfind(c.parameters_start, 0), 0u) << c.params << ": " << g_parameters;
    }
    // A single offer runs straight away, with no popup and no box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FieldHelpTest, AWindowOfAnotherTypeIsRefusedWith147) {
    screen("WINDOWS$=\",'Report LISTCLI'\"");
    // Report is a known type, but field help does not run it. The refusal puts the type word in
    // the error text.
    EXPECT_EQ(shell::field_help(2, platform::kNoWindow), 147);
    EXPECT_EQ(g_code, 0u);   // never dispatched
    EXPECT_EQ(std::string(core::env_get(core::env::kEnvVar, core::env::kErrorText).view()), "Report");
}

TEST_F(FieldHelpTest, TwoOffersMakeAPopupWhoseItemsStartAt1700) {
    // Two offers make a popup: item 1700 is the help text and 1701 the window.
    screen("HELP$=VTHELP.HLP:WINDOWS$=\",CLIENTES\"");
    script("menu 1701\n");
    EXPECT_EQ(shell::field_help(2, platform::kNoWindow), 0);
    EXPECT_EQ(g_code, 5u << 16);
    EXPECT_TRUE(boxes.empty());
    g_code = 0;
    script("menu 1700\n");
    EXPECT_EQ(shell::field_help(2, platform::kNoWindow), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Nombre|El nombre completo."});
    EXPECT_EQ(g_code, 0u);
    // Anything else dismisses it.
    boxes.clear();
    // Esc chooses no item, so nothing is shown and nothing is dispatched.
    script("key Esc\n");
    EXPECT_EQ(shell::field_help(2, platform::kNoWindow), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_code, 0u);
}

}  // namespace
}  // namespace vtl::test
