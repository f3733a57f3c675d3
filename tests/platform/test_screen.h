// A window layer for tests: no one in front of it (message boxes are not
// shown, notices are dropped) and a pump that answers as the test decides.
// The pumps are counted; `keep_going` receives the count so far and says
// whether the person lets the work go on (false: Esc was pressed).
#pragma once

#include <string_view>

#include "platform/window_layer.h"

namespace vtl::test {

class TestScreen final : public platform::WindowLayer {
public:
    using Answer = bool (*)(long pumps);
    explicit TestScreen(Answer keep_going, bool headless = true) : keep_going_(keep_going), headless_(headless) {}

    bool headless() const override { return headless_; }
    void notice(std::string_view) override {}
    bool pump() override { return keep_going_(++pumps); }

    long pumps = 0;

private:
    Answer keep_going_;
    bool headless_;
};

}  // namespace vtl::test
