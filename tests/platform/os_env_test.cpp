/*
 * Checks that os_env_get finds a name as written, then in capitals, and otherwise falls back to
 * Linux places: TEMP to TMPDIR and then \tmp, USERPROFILE and HOMEPATH to HOME, APPDATA to
 * XDG_CONFIG_HOME or HOME's .config. Path values come back with backslashes. One loop runs a table
 * of cases, and each case prepares the environment before its lookup.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/os_env.h"

namespace vtl::platform {
namespace {

// Each case sets and clears the variables it needs, then looks one up.
struct Case {
    std::vector<std::pair<std::string, std::string>> set;
    // These are removed first, so a value inherited from the test's environment cannot hide the
    // fallback under test.
    std::vector<std::string> unset;
    std::string name;
    std::optional<std::string> expected;
};

TEST(OsEnv, LookupsFallBackToCapitalsAndLinuxPlaces) {
    const std::vector<Case> cases = {
        {{{"VtlMixed", "x"}}, {}, "VtlMixed", "x"},                       // as written
        {{{"VTL_UPPER", "y"}}, {"vtl_upper"}, "vtl_upper", "y"},          // then in capitals
        {{}, {"VTL_NONE"}, "VTL_NONE", std::nullopt},
        {{{"VTL_TEXT", "A\xC3\xB1o/b"}}, {}, "VTL_TEXT", "A\xF1o/b"},     // other values keep their "/"
        {{{"TEMP", "/x/y"}}, {}, "TEMP", "\\x\\y"},
        {{{"TMPDIR", "/var/tmp"}}, {"TEMP"}, "TEMP", "\\var\\tmp"},
        {{}, {"TEMP", "TMPDIR"}, "Temp", "\\tmp"},
        {{}, {"HOMEDRIVE"}, "HOMEDRIVE", ""},
        {{}, {"SYSTEMDRIVE"}, "SystemDrive", ""},
        {{{"HOME", "/home/ana"}}, {"USERPROFILE"}, "USERPROFILE", "\\home\\ana"},
        {{{"HOME", "/home/ana"}}, {"HOMEPATH"}, "HOMEPATH", "\\home\\ana"},
        {{{"HOME", "/home/ana"}}, {"APPDATA", "XDG_CONFIG_HOME"}, "APPDATA", "\\home\\ana\\.config"},
        {{{"XDG_CONFIG_HOME", "/cfg"}}, {"APPDATA"}, "APPDATA", "\\cfg"},
        {{}, {"HOME", "USERPROFILE"}, "USERPROFILE", std::nullopt},
        {{}, {"ALLUSERSPROFILE"}, "ALLUSERSPROFILE", "\\etc\\xdg"},
        {{}, {"ProgramFiles", "PROGRAMFILES"}, "ProgramFiles", "\\usr\\local"},
        {{}, {"CommonProgramFiles", "COMMONPROGRAMFILES"}, "CommonProgramFiles", "\\usr\\local"},
        {{}, {"SystemRoot", "SYSTEMROOT"}, "SystemRoot", "\\"},
        {{}, {}, "", std::nullopt},
        {{}, {}, "A=B", std::nullopt},
    };
    for (const Case& c : cases) {
        // Removal runs before setting, so a name in both lists ends up set.
        for (const auto& name : c.unset) ::unsetenv(name.c_str());
        for (const auto& [name, value] : c.set) ::setenv(name.c_str(), value.c_str(), 1);
        EXPECT_EQ(os_env_get(c.name), c.expected) << c.name;
        // Only the set variables are cleared afterwards; removed ones stay removed for the cases
        // that follow.
        for (const auto& [name, value] : c.set) ::unsetenv(name.c_str());
    }
}

}  // namespace
}  // namespace vtl::platform
