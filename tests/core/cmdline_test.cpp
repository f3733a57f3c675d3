/*
 * Exercises command-line handling. cmdline_normalise stores a cleaned copy of the line in slot
 * kCmdLine of environment section 0. option_value, option_choice and option_by_name read that
 * stored line, so each must follow a normalise. Normalising trims the line and collapses runs of
 * blanks. It turns a dash or dashes after a blank into one slash and leaves quoted text and tabs
 * alone. cmdline_unknown_options takes a raw line and lists the switches that name no option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "core/env_table.h"
#include "core/cmdline.h"

namespace vtl::core {
namespace {

using CmdlineTest = test::CoreTest;
using test::str;

// Reads back the line that the last cmdline_normalise stored.
std::string stored() { return str(core::env_get(0, core::env::kCmdLine)); }

TEST_F(CmdlineTest, NormalisingCollapsesBlanksAndTurnsDashesIntoSlashes) {
    struct Case {
        const char* given;
        const char* stored;
    };
    const Case cases[] = {
        {"prog.exe -APNAME:XY -TRACE:9", "prog.exe /APNAME:XY /TRACE:9"},
        {"  prog   --RUN:X   ", "prog /RUN:X"},
        {"prog\t-A:1", "prog\t-A:1"},  // only blanks open a switch
        {"prog /RUN:'a  -b   --c' -X:1", "prog /RUN:'a  -b   --c' /X:1"},  // quotes are left alone
        {"\"C:\\Program Files\\v.exe\" -A:1", "\"C:\\Program Files\\v.exe\" /A:1"},
    };
    // Every normalise replaces the stored line, so the cases do not affect one another.
    for (const Case& c : cases) {
        ASSERT_EQ(cmdline_normalise(c.given), 0);
        EXPECT_EQ(stored(), c.stored) << c.given;
    }
}

TEST_F(CmdlineTest, SwitchesThatNameNoOptionAreListed) {
    using List = std::vector<std::string>;
    // Listed switches come out in their normalised, slash-led form. Known names match in any case
    // and with '=' as the separator. "/?" and "/help" are accepted, and a slash inside a quoted
    // value is not a switch.
    EXPECT_EQ(cmdline_unknown_options("ventalio --bogus /FOO:BAR /APNAME:XY"), (List{"/bogus", "/FOO"}));
    EXPECT_EQ(cmdline_unknown_options("ventalio /apname:xy -trace=1 /? /help /DPATH:'/srv/a b'"), List{});
    EXPECT_EQ(cmdline_unknown_options("ventalio /RUN:'PrcExec /X'"), List{});   // quoted values are values
    EXPECT_EQ(cmdline_unknown_options("\"C:\\Program Files\\v.exe\" /RUNX:1"), List{"/RUNX"});
}

TEST_F(CmdlineTest, OptionsAreReadByName) {
    struct Case {
        const char* line;
        Option option;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"prog -APNAME:XY -TRACE:9", Option::ApName, true, "XY"},
        {"prog -APNAME:XY -TRACE:9", Option::Trace, true, "9"},
        {"prog --RUN:'PrcExec X.PDC'", Option::Run, true, "PrcExec X.PDC"},
        {"prog /RUN:menu", Option::Run, true, "MENU"},
        {"prog apname:xy", Option::ApName, true, "XY"},        // lower-case retry
        {"prog apname:'xy'", Option::ApName, true, "xy"},      // quoted: as written
        {"prog /DPATH:C:\\defs", Option::DPath, true, "C"},      // unquoted value ends at the drive colon
        {"prog /DPATH:'C:\\defs'", Option::DPath, true, "C:\\defs"},
        {"prog /XAPNAME:Y", Option::ApName, false, ""},         // must follow a separator
        {"prog /APNAME=ZZ", Option::ApName, true, "ZZ"},
        {"prog", Option::Input, false, ""},
        {"prog /HELP:1", Option::Help, false, ""},              // "?;HELP" is not a name to look up
    };
    // found starts at the opposite of the expected value, which proves option_value always writes
    // it. The rows show several rules. Unquoted values come back upper-case. Quoted values are
    // kept as written. An unquoted value ends at a colon. A name counts only after a separator.
    for (const Case& c : cases) {
        cmdline_normalise(c.line);
        bool found = !c.found;
        EXPECT_EQ(str(option_value(c.option, &found)), c.value) << c.line;
        EXPECT_EQ(found, c.found) << c.line;
    }
}

// The value's 1-based position in the comma list is returned: PRNTOFILE is second, so 2. A value
// missing from the list, or an option not given, yields 0.
TEST_F(CmdlineTest, OptionChoiceIsThePositionOfTheValue) {
    cmdline_normalise("prog /MODE:prntofile");
    EXPECT_EQ(option_choice(Option::Mode, "ADMIN,PRNTOFILE"), 2);
    EXPECT_EQ(option_choice(Option::Mode, "ADMIN"), 0);
    EXPECT_EQ(option_choice(Option::Run, "ADMIN,PRNTOFILE"), 0);
    // A lower-case name is looked up as well, and the value comes back upper-case.
    EXPECT_EQ(str(option_by_name("mode")), "PRNTOFILE");
}

}  // namespace
}  // namespace vtl::core
