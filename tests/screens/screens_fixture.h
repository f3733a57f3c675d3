// A started core with the system variables, the headless layer with no
// window open, the screens receiving its events, the built-in font and the
// shared screen fixtures as the definitions folder.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/env_table.h"
#include "expr/stores/var_lifecycle.h"
#include "platform/headless.h"
#include "platform/key_actions.h"
#include "platform/os_path.h"
#include "platform/ui_session.h"
#include "screens/accept.h"
#include "screens/context.h"
#include "screens/dispatch.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/window_stack.h"

namespace vtl::test {

inline const std::string kScreenFixtures = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/screens";

// A form built on its own window as an Accept builds it, not yet served
// (form_free ends it): its window state, 0 answered in `built`.
inline int accept_form_build(std::string_view form_text, int set_win_flags, platform::WindowId* window,
                             core::ErrCode* built) {
    screens::geom_set_margins(2, 1, 2, -1);
    screens::WindowRuntime runtime;
    runtime.action = &screens::accept_action;
    screens::WindowOpen open;
    open.runtime = screens::runtime_add(runtime);
    open.modal = true;
    int state = screens::kNoState;
    *built = screens::win_open(open, window);
    if (*built == 0) *built = screens::accept_win_select(form_text, screens::accept_flag::kSizeToForm, &state);
    if (*built == 0) *built = screens::screen_set_win(set_win_flags);
    return state;
}

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::core_configure(512, core::kKeepCapacity);
        ASSERT_EQ(core::core_start(), 0);
        ASSERT_EQ(expr::sysvars_create(), 0);
        layer().reset();
        screens::screens_events_install();
        screens::win_reset();
        screens::fonts_clear();
        screens::font_register(24, 12, 0, "Lucida Console");
        screens::geom_set_default(80, 24);
        screens::keymap_set(0);
        screens::set_last_key(4);
        definitions(kScreenFixtures);
    }
    void TearDown() override {
        screens::win_reset();
        layer().set_events(nullptr);
        layer().reset();
        platform::ui_session_stop();
        expr::vars_free();
        core::core_stop();
    }
    static void definitions(const std::string& os_folder) {
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kDocPath,
                                core::strval_of(platform::runtime_path_from_os(os_folder))),
                  0);
    }
    static platform::HeadlessLayer& layer() { return platform::headless_layer(); }
    static void script(const std::string& text) {
        ASSERT_FALSE(platform::action_script().parse(text, "test.script"));
    }
};

// Plays steps as the action script writes them, one a line, on a window of
// the headless layer: "click ID", "key NAME", "type TEXT" (into the focused
// field) and "answer S" or "answer N" (added to `answers`, which the
// test's answer source hands to the next boxes).
inline void play_steps(platform::WindowId window, std::string& answers, const std::string& steps) {
    platform::HeadlessLayer& layer = platform::headless_layer();
    std::istringstream in(steps);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const std::size_t blank = line.find(' ');
        const std::string verb = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (verb == "click") {
            layer.deliver_command(window, std::stoi(rest));
        } else if (verb == "key") {
            const std::optional<platform::Key> key = platform::key_by_name(rest);
            ASSERT_TRUE(key.has_value()) << rest;
            layer.deliver_key(window, layer.focused_control(window), *key);
        } else if (verb == "type") {
            layer.set_text(window, layer.focused_control(window), rest);
        } else if (verb == "answer") {
            answers += rest;
        } else {
            FAIL() << line;
        }
    }
}

}  // namespace vtl::test
