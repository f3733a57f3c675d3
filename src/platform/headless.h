// The headless backend: no display, no one to answer. Message boxes and
// notices go to standard error as UTF-8 and a box answers as one that was
// not shown. A sink may also receive each box (the error log).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/window_layer.h"

namespace vtl::platform {

class HeadlessLayer final : public WindowLayer {
public:
    using BoxSink = std::function<void(std::string_view caption, std::string_view text)>;
    // The action script's answer for the next box, if it has one.
    using AnswerSource = std::function<std::optional<BoxAnswer>()>;

    bool headless() const override { return true; }
    BoxAnswer message_box(std::string_view text, std::string_view caption, BoxButtons buttons,
                          BoxIcon icon) override;
    void notice(std::string_view text) override;

    void set_box_sink(BoxSink sink) { sink_ = std::move(sink); }
    void set_answer_source(AnswerSource source) { answers_ = std::move(source); }

private:
    BoxSink sink_;
    AnswerSource answers_;
};

HeadlessLayer& headless_layer();

}  // namespace vtl::platform
