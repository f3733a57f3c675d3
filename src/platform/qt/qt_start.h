// Starting Qt for the interactive program. Qt ends the process when it finds
// no display to connect to; the program instead ends with its own code and a
// line saying why, so that a run started from a service or an ssh session
// without a display is told what to do.
#pragma once

#include <cstdint>

namespace vtl::platform::qt {

// The exit code of a run that asked for windows where there is no display.
inline constexpr std::uint16_t kNoDisplay = 185;
// The exit status of a run whose display is named but does not answer (a
// stale DISPLAY): that of a main window that could not be created.
inline constexpr int kDisplayLost = 255;

// Creates the one QApplication of the process (once; later calls answer 0).
// Answers kNoDisplay, after a line on standard error, when there is no
// display: neither DISPLAY nor WAYLAND_DISPLAY nor QT_QPA_PLATFORM is set.
// When Qt cannot connect to the one named, the process ends there with
// kDisplayLost after one line (nothing of the runtime has started yet).
std::uint16_t qt_start(int& argc, char** argv);

// Whether the environment names a display or a Qt platform to draw on.
bool qt_display_named();

// Whether qt_start has made the application.
bool qt_started();

}  // namespace vtl::platform::qt
