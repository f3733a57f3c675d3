// The set-up that fuzz targets running the runtime share: a scratch folder
// made the current folder, so that files an input writes land there; a
// screen that cancels long work after a few pumps, as a user pressing Esc
// would; and the core started with a small arena.
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>

#include "core/context.h"
#include "platform/window_layer.h"

namespace vtl::fuzz {

class ImpatientScreen final : public platform::WindowLayer {
public:
    bool headless() const override { return true; }
    void notice(std::string_view) override {}
    bool pump() override { return ++pumps_ % 4 != 0; }

private:
    long pumps_ = 0;
};

// `name` tells the scratch folders of different targets apart in /tmp.
inline bool scratch_session_start(std::string_view name) {
    std::string folder = "/tmp/vtl-fuzz-" + std::string(name) + "-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) return false;
    static ImpatientScreen screen;
    platform::window_layer_install(&screen);
    core::core_configure(512, core::kKeepCapacity);
    return core::core_start() == core::err::kOk;
}

}  // namespace vtl::fuzz
