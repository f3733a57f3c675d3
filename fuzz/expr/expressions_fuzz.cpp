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

#include "core/arena.h"
#include "core/context.h"
#include "expr/language/evaluator.h"
#include "scratch_session.h"

namespace {

bool start() { return vtl::fuzz::scratch_session_start("expr"); }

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
