// Starting Qt where there is no display ends with the program's own code
// and a line saying why, never with Qt's abort.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/qt/qt_start.h"

namespace {

using vtl::platform::qt::kDisplayLost;
using vtl::platform::qt::kNoDisplay;
using vtl::platform::qt::qt_start;

int start_with(const char* platform, const char* display = nullptr) {
    if (display != nullptr) {
        setenv("DISPLAY", display, 1);
    } else {
        unsetenv("DISPLAY");
    }
    unsetenv("WAYLAND_DISPLAY");
    if (platform != nullptr) {
        setenv("QT_QPA_PLATFORM", platform, 1);
    } else {
        unsetenv("QT_QPA_PLATFORM");
    }
    static int argc = 1;
    static char name[] = "ventalio";
    static char* argv[] = {name, nullptr};
    return qt_start(argc, argv);
}

TEST(QtStartDeathTest, NoDisplayNamedEndsWithItsCode) {
    EXPECT_EXIT(std::exit(start_with(nullptr)), testing::ExitedWithCode(kNoDisplay), "no hay pantalla");
}

// A display named that does not answer (a stale DISPLAY), or a platform Qt
// cannot start, ends as a main window that could not be created: 255 and
// one line of the program's own, none of Qt's plugin diagnostics.
TEST(QtStartDeathTest, DisplayThatDoesNotAnswerEndsAsAMainWindowNotCreated) {
    // Qt itself would abort here.
    EXPECT_EXIT(std::exit(start_with("xcb", ":4711")), testing::ExitedWithCode(kDisplayLost),
                "^ventalio: no hay pantalla[^\n]*\n$");
}

TEST(QtStartDeathTest, UnknownPlatformEndsAsAMainWindowNotCreated) {
    EXPECT_EXIT(std::exit(start_with("no-such-platform")), testing::ExitedWithCode(kDisplayLost), "no hay pantalla");
}

TEST(QtStartDeathTest, OffscreenPlatformStarts) {
    EXPECT_EXIT(std::exit(start_with("offscreen") == 0 && vtl::platform::qt::qt_started() ? 7 : 1),
                testing::ExitedWithCode(7), "");
}

}  // namespace
