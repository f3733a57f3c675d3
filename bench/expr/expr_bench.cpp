// The expression suite (suite.tsv beside this file): each text evaluated
// again and again through expr_eval, from its text, as the runtime
// evaluates the expressions of its definitions. The time per iteration is
// the time of one evaluation. compare.sh runs the same suite in Lua.
//
// Two more figures: the same amount evaluated with the kept scans dropped
// before every evaluation (what a text seen for the first time costs), and
// the memory the kept scans of the suite take.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/context.h"
#include "expr/language/context.h"
#include "expr/language/evaluator.h"
#include "expr/language/program.h"

namespace {

using namespace vtl;

struct SuiteLine {
    std::string name;
    std::string text;
};

struct Suite {
    std::string setup;
    std::vector<SuiteLine> lines;
};

Suite read_suite() {
    Suite s;
    const char* path = std::getenv("EXPR_SUITE");
    std::ifstream in(path != nullptr ? path : EXPR_SUITE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t a = line.find('\t');
        const std::size_t b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        SuiteLine l{line.substr(0, a), line.substr(a + 1, b - a - 1)};
        if (l.name == "setup")
            s.setup = l.text;
        else
            s.lines.push_back(l);
    }
    return s;
}

const Suite& suite() {
    static const Suite s = read_suite();
    return s;
}

// The runtime's core, started once, with the suite's variables set.
void ensure_started() {
    static const bool started = [] {
        core::core_configure(512, core::kKeepCapacity);
        core::core_start();
        core::ScratchScope scope;
        expr::expr_eval(core::strval_of(suite().setup));
        return true;
    }();
    (void)started;
}

void evaluate(benchmark::State& state, const std::string& text) {
    ensure_started();
    const core::StrVal t = core::strval_of(text);
    const core::ScratchMark mark = core::arena_push();
    for (auto _ : state) {
        benchmark::DoNotOptimize(expr::expr_eval(t));
        core::arena_release(mark);
    }
}

void first_scan(benchmark::State& state) {
    ensure_started();
    const core::StrVal t = core::strval_of(suite().lines.front().text);
    const core::ScratchMark mark = core::arena_push();
    for (auto _ : state) {
        expr::program_store_clear();
        benchmark::DoNotOptimize(expr::expr_eval(t));
        core::arena_release(mark);
    }
}

void kept_scans_memory(benchmark::State& state) {
    ensure_started();
    for (auto _ : state) {
        state.PauseTiming();
        expr::program_store_clear();
        state.ResumeTiming();
        for (const SuiteLine& l : suite().lines) {
            const core::ScratchMark mark = core::arena_push();
            benchmark::DoNotOptimize(expr::expr_eval(core::strval_of(l.text)));
            core::arena_release(mark);
        }
    }
    state.counters["programs"] = static_cast<double>(expr::program_store_count());
    state.counters["bytes"] = static_cast<double>(expr::program_store().bytes);
}

const bool registered = [] {
    for (const SuiteLine& l : suite().lines)
        benchmark::RegisterBenchmark(("expr/" + l.name).c_str(), evaluate, l.text);
    benchmark::RegisterBenchmark("expr_first_scan/amount", first_scan);
    benchmark::RegisterBenchmark("expr_kept_scans/suite", kept_scans_memory);
    return true;
}();

}  // namespace
