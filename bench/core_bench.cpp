// The core's hot paths: scratch text built and dropped, environment table
// stores and reads.
#include <benchmark/benchmark.h>

#include "core/arena.h"
#include "core/context.h"
#include "core/env_table.h"

namespace {

using namespace vtl::core;

// Starts the core when a benchmark body begins and stops it when the body returns, so each
// benchmark runs inside one start and stop.
struct Started {
    Started() {
        core_configure(512, kKeepCapacity);
        core_start();
    }
    ~Started() { core_stop(); }
};

void BM_ArenaBuildAndCopyOut(benchmark::State& state) {
    Started core;
    const StrVal piece = strval_of("factura 2026/000123");
    for (auto _ : state) {
        ScratchScope scope;
        arena_concat(piece, piece);
        // Appends the piece to the text just built, so the copied-out text holds the piece three
        // times.
        arena_concat(arena_current(), piece);
        benchmark::DoNotOptimize(scope.copy_out(arena_current()));
        // Releasing back to the scope's mark before the next iteration keeps scratch from growing
        // across iterations.
        arena_release(scope.mark());
    }
}
BENCHMARK(BM_ArenaBuildAndCopyOut);

void BM_EnvSetGet(benchmark::State& state) {
    Started core;
    // Fills every slot before timing, so each timed set overwrites a stored value.
    for (int s = 0; s < state.range(0); ++s) env_set(13, s, strval_of("valor de variable"));
    int slot = 0;
    for (auto _ : state) {
        env_set(13, slot, strval_of("otro valor"));
        benchmark::DoNotOptimize(env_get(13, slot));
        // Cycles through the slots: with 16 it goes 0 to 15, then back to 0.
        slot = (slot + 1) % static_cast<int>(state.range(0));
    }
}
BENCHMARK(BM_EnvSetGet)->Arg(16)->Arg(256)->Arg(1024);

}  // namespace
