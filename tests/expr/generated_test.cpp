// Thousands of generated expressions (every built-in function, operator,
// variable kind and literal, nested at random from a fixed seed) evaluated
// one after another in one session: none may crash, upset the sanitizers,
// leave the arena above its level or fail to answer. A watchdog names the
// expression that does not answer and aborts. The screen cancels long work
// after a few pumps, as a user pressing Esc would, so that loops that are
// meant to run long end quickly here.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include "core/arena.h"
#include "expr/language/evaluator.h"
#include "expr/expr_fixture.h"
#include "expr/expr_generator.h"
#include "platform/temp_folder.h"
#include "platform/test_screen.h"
#include "platform/window_layer.h"

namespace vtl::test {
namespace {

constexpr int kExpressions = 3000;
constexpr std::uint32_t kSeed = 20261212;
constexpr auto kAnswerWithin = std::chrono::seconds(60);

class GeneratedExpressions : public ExprTest {};

TEST_F(GeneratedExpressions, EveryOneAnswersAndLeavesTheArenaAsItWas) {
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    char* here = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);   // what the expressions write lands here
    TestScreen screen([](long pumps) { return pumps % 4 != 0; });
    platform::window_layer_install(&screen);

    std::mutex lock;
    std::string current;
    std::atomic<long> done{0};
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        long seen = -1;
        auto since = std::chrono::steady_clock::now();
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long now_done = done;
            if (now_done != seen) {
                seen = now_done;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > kAnswerWithin) {
                std::lock_guard<std::mutex> g(lock);
                std::fprintf(stderr, "no answer for: %s\n", current.c_str());
                std::abort();
            }
        }
    });

    ExprGenerator gen(kSeed);
    for (int i = 0; i < kExpressions; ++i) {
        const std::string text = gen.next();
        {
            std::lock_guard<std::mutex> g(lock);
            current = text;
        }
        const core::ScratchMark mark = core::arena_push();
        const core::ErrCode answer = expr::expr_eval(core::strval_of(text));
        const core::ScratchMark after = core::arena_push();
        EXPECT_EQ(after, mark + 1) << text << " answered " << answer;
        core::arena_release(mark);
        ++done;
    }
    finished = true;
    watchdog.join();
    platform::window_layer_install(nullptr);
    ASSERT_EQ(::chdir(here), 0);
    std::free(here);
}

}  // namespace
}  // namespace vtl::test
