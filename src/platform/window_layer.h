// The window layer's interface: what the runtime asks of the screen
// (message boxes and notices for now; windows, dialogs and printing join
// it). Texts cross it as code page 1252 bytes; each backend converts at its
// own edge. The headless backend serves runs without a display.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vtl::platform {

// Buttons and icon of a message box, as the runtime's box kinds map them.
enum class BoxButtons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel };
enum class BoxIcon { None, Information, Warning, Error };

// Which button was pressed; NotShown when no box could be shown.
enum class BoxAnswer { NotShown, Ok, Cancel, Yes, No, Retry };

class WindowLayer {
public:
    virtual ~WindowLayer() = default;
    virtual bool headless() const = 0;
    virtual BoxAnswer message_box(std::string_view text, std::string_view caption, BoxButtons buttons,
                                  BoxIcon icon) = 0;
    // A line for the person running the program (standard error headless).
    virtual void notice(std::string_view text) = 0;
    // Called now and then while long work runs (a loop of an expression or
    // a procedure), so that the screen repaints and sees the keyboard:
    // false when the user asked to stop the work (Esc, closing the window).
    // Headless there is nothing to pump.
    virtual bool pump() { return true; }
};

// The backend in force: headless until another is installed.
WindowLayer& window_layer();
void window_layer_install(WindowLayer* layer);

// Whether the environment asks for a run without a display
// (VENTALIO_UI=headless, or neither DISPLAY nor WAYLAND_DISPLAY set).
bool display_absent();

}  // namespace vtl::platform
