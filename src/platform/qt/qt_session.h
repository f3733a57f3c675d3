// Choosing and starting the window layer of an interactive program: the
// Qt backend unless the environment asks for a run without a display
// (VENTALIO_UI=headless, or no display and VENTALIO_UI not "qt"), in which
// case the headless backend stays in force.
#pragma once

#include <cstdint>

namespace vtl::platform::qt {

class QtLayer;

// Starts Qt and installs its layer when a display is to be used. Answers
// 0, or kNoDisplay (with a line on standard error) when Qt was asked for
// and there is no display to draw on.
std::uint16_t qt_layer_start(int& argc, char** argv);

// Uninstalls and ends the Qt layer, if one was started.
void qt_layer_stop();

// The Qt layer in force; nullptr when the run is headless.
QtLayer* qt_layer();

}  // namespace vtl::platform::qt
