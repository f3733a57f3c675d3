// The screens' side of the layer for Qt tests: records what the layer
// reports, one line per event, and lets a test answer keys as it likes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window_layer.h"

namespace vtl::test {

// Each override turns its arguments into one text line appended to `lines`. Only key, command and
// close then call a test's callback, and only if one is set, so the line is already recorded when
// the test reacts; the other events are only recorded.
class RecordingEvents final : public platform::WindowEvents {
public:
    using KeyAnswer = std::function<void(platform::WindowId, platform::ControlId, int action)>;

    // The Key value itself is not written, only its index. For example, window 1, control 2000,
    // index 9 and action 1 give "key 1 2000 9 1".
    void key(platform::WindowId w, platform::ControlId c, platform::Key, int index, int action) override {
        add("key " + std::to_string(w) + " " + std::to_string(c) + " " + std::to_string(index) + " " +
            std::to_string(action));
        if (on_key) on_key(w, c, action);
    }
    // Unlike key, this line omits the window id and keeps the text as it arrives.
    void prefixed_text(platform::WindowId w, platform::ControlId c, std::string_view text) override {
        add("prefixed " + std::to_string(c) + " " + std::string(text));
    }
    void focus(platform::WindowId, platform::ControlId c, bool gained) override {
        add(std::string(gained ? "in " : "out ") + std::to_string(c));
    }
    void command(platform::WindowId w, int id) override {
        add("command " + std::to_string(id));
        if (on_command) on_command(w, id);
    }
    void close(platform::WindowId w) override {
        add("close " + std::to_string(w));
        if (on_close) on_close(w);
    }
    void activate(platform::WindowId w) override { add("activate " + std::to_string(w)); }
    void grid(platform::WindowId, platform::ControlId c, platform::GridEvent e, int row) override {
        add("grid " + std::to_string(c) + " " + std::to_string(static_cast<int>(e)) + " " + std::to_string(row));
    }
    void action(platform::WindowId w, int code) override { add("action " + std::to_string(code)); }
    void destroyed(platform::WindowId w) override { add("destroyed " + std::to_string(w)); }

    // Lines are kept in arrival order and never cleared here; a test clears or compares them
    // itself.
    std::vector<std::string> lines;
    KeyAnswer on_key;
    std::function<void(platform::WindowId)> on_close;
    std::function<void(platform::WindowId, int)> on_command;

private:
    void add(std::string line) { lines.push_back(std::move(line)); }
};

}  // namespace vtl::test
