/*
 * Ends the process on a broken internal assertion: the tag goes to the window layer's notice, a
 * message box captioned kCaption and the assertion log, and the process exits with the internal
 * error code.
 */
#include "shell/messages/assertion.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/window_layer.h"
#include "shell/messages/error_log.h"
#include "shell/messages/error_text.h"

namespace vtl::shell {

namespace {

constexpr std::string_view kCaption = "Assertion Fail";

[[noreturn]] void assertion_failed(std::string_view tag) {
    platform::WindowLayer& layer = platform::window_layer();
    layer.notice("ventalio: error " + std::to_string(kAssertionExit) + " (" + std::string(error_text(kAssertionExit)) +
                 "): " + std::string(tag));
    layer.message_box(tag, kCaption, platform::BoxButtons::Ok, platform::BoxIcon::Error);
    log_write(tag, kAssertionLog);
    // _exit skips the usual flush of stdio buffers at exit, so pending output is flushed here
    // first.
    std::fflush(nullptr);
    ::_exit(kAssertionExit);
}

}  // namespace

void assert_true(bool condition, std::string_view tag) {
    if (!condition) assertion_failed(tag);
}

}  // namespace vtl::shell
