#include "platform/headless.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/context.h"
#include "platform/text_codec.h"

namespace vtl::platform {

namespace {

// Line breaks of the runtime are CR LF; the terminal wants LF.
std::string terminal_text(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (char c : cp1252)
        if (c != '\r') out += c;
    return cp1252_to_utf8(out);
}

}  // namespace

BoxAnswer HeadlessLayer::message_box(std::string_view text, std::string_view caption, BoxButtons, BoxIcon) {
    std::string line = terminal_text(caption);
    line += ": ";
    line += terminal_text(text);
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    if (sink_) sink_(caption, text);
    if (answers_) {
        if (const std::optional<BoxAnswer> answer = answers_()) return *answer;
    }
    return BoxAnswer::NotShown;
}

void HeadlessLayer::notice(std::string_view text) {
    std::string line = terminal_text(text);
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

HeadlessLayer& headless_layer() {
    PlatformContext& c = context();
    if (!c.headless) c.headless.emplace();
    return *c.headless;
}

WindowLayer& window_layer() { return context().installed != nullptr ? *context().installed : headless_layer(); }

void window_layer_install(WindowLayer* layer) { context().installed = layer; }

bool display_absent() {
    const char* ui = std::getenv("VENTALIO_UI");
    if (ui != nullptr && std::string_view(ui) == "headless") return true;
    if (ui != nullptr && std::string_view(ui) == "qt") return false;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x == nullptr || *x == 0) && (w == nullptr || *w == 0);
}

}  // namespace vtl::platform
