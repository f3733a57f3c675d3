// Window commands: how a text becomes a dispatch code and parameters, and
// what the runtime's dispatcher does with the types it knows.
#include <gtest/gtest.h>

#include <string>

#include "dispatch_fixture.h"
#include "shell/context.h"
#include "shell/window_commands.h"

namespace vtl::test {
namespace {

class WindowCommandTest : public DispatchTest {
protected:
    static core::ErrCode command(std::string_view text) {
        return shell::window_command(core::strval_of(text), &shell::window_dispatch_default);
    }
};

// Names the table matches get their index shifted into the upper 16 bits, while quoted or
// differently cased names come back as 163, and bracketed expressions in the parameters are
// replaced by their value, e.g. "[1+2].TXT" becomes "3.TXT".
TEST_F(WindowCommandTest, TheTypeNameEndsAtABlankOutsideQuotesElseAtAComma) {
    capture_commands();
    const struct {
        const char* text;
        std::uint32_t code;
        const char* parameters;
    } cases[] = {
        {"PrcExec X.PDC", 10u << 16, "X.PDC"},
        {"PrcExec\tX.PDC,E", 10u << 16, "X.PDC,E"},
        {"ExpEval,X=1", 19u << 16, "X=1"},
        {"ExpEval X=1,Y=2", 19u << 16, "X=1,Y=2"},
        {"Menu", 1u << 16, ""},
        {"'Prc Exec' X", 163, "X"},
        {"PRCEXEC X.PDC", 163, "X.PDC"},   // names compare exactly
        {"Report [1+2].TXT", 11u << 16, "3.TXT"},
        {"ExpEval '[2*2]'", 19u << 16, "'4'"},   // brackets expand inside quotes too
    };
    for (const auto& c : cases) {
        ASSERT_EQ(command(c.text), 0) << c.text;
        EXPECT_EQ(g_code, c.code) << c.text;
        EXPECT_EQ(g_parameters, c.parameters) << c.text;
    }
}

TEST_F(WindowCommandTest, TheRuntimesDispatcherEvaluatesAndRefusesWhatItLacks) {
    // Makes the runtime use the default dispatcher itself, so the commands below are really
    // carried out rather than captured.
    shell::shell_context().dispatcher = &shell::window_dispatch_default;
    EXPECT_EQ(command("ExpEval WC=1;WD$='x'"), 0);
    EXPECT_EQ(eval("WC"), "1");
    EXPECT_EQ(command("ExpEval,WC=2"), 0);
    EXPECT_EQ(eval("WC"), "2");
    EXPECT_EQ(command("ExpEval 'a'*1"), core::err::kTypeMismatch);
    // Clears the error text left by the mismatch, so the loop's check sees only the message its
    // own refusal writes.
    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    for (const char* text : {"Accept FD$=x", "Nothing here", "Report X", "EXPEVAL WC=3"}) {
        EXPECT_EQ(command(text), core::err::kNotHandled) << text;
        EXPECT_EQ(error_text(), "Proceso no definido") << text;
        core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    }
    // The refused "EXPEVAL WC=3" left WC at 2, since names compare exactly.
    EXPECT_EQ(eval("WC"), "2");
}

}  // namespace
}  // namespace vtl::test
