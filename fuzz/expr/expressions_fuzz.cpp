// Expression texts of arbitrary bytes, evaluated one after another in one
// session as a shop's definitions would be: no input may crash, upset the
// sanitizers, hang (run with -timeout) or leave the arena above its level.
// Files the expressions write land in a scratch folder; the screen cancels
// long work after a few pumps, as a user pressing Esc would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/arena.h"
#include "core/context.h"
#include "expr/language/evaluator.h"
#include "platform/window_layer.h"

namespace {

class ImpatientScreen final : public vtl::platform::WindowLayer {
public:
    bool headless() const override { return true; }
    void notice(std::string_view) override {}
    bool pump() override { return ++pumps_ % 4 != 0; }

private:
    long pumps_ = 0;
};

bool start() {
    char folder[] = "/tmp/vtl-fuzz-expr-XXXXXX";
    if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) return false;
    static ImpatientScreen screen;
    vtl::platform::window_layer_install(&screen);
    vtl::core::core_configure(512, vtl::core::kKeepCapacity);
    return vtl::core::core_start() == vtl::core::err::kOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vtl;
    static const bool started = start();
    if (!started || size > core::kMaxText) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const core::ScratchMark mark = core::arena_push();
    (void)expr::expr_eval(core::strval_of(text));
    if (core::arena_push() != mark + 1) std::abort();
    core::arena_release(mark);
    return 0;
}
