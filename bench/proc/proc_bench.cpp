// Procedures: the cost of loading and compiling a file, and of running
// statements (a loop of assignments and a condition, per statement run).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/context.h"
#include "core/env_table.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_lifecycle.h"
#include "expr/stores/var_store.h"
#include "platform/os_path.h"
#include "proc/compiler.h"
#include "proc/executor.h"

namespace {

namespace fs = std::filesystem;
using namespace vtl;

// A started runtime core with the procedures' folder as definitions folder.
struct Started {
    fs::path folder = fs::temp_directory_path() / "vtl_proc_bench";
    Started() {
        fs::create_directories(folder);
        core::core_configure(512, core::kKeepCapacity);
        core::core_start();
        expr::sysvars_create();
        const std::string runtime = platform::runtime_path_from_os(folder.string());
        core::env_set(0, core::env::kDocPath, core::strval_of(runtime));
        proc::proc_start();
    }
    ~Started() {
        proc::proc_stop();
        expr::vars_free();
        core::core_stop();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
};

// Fifty lines: remarks, labels, an entry, blocks and expressions.
std::string fifty_lines() {
    std::string s = "; totals of a delivery note\r\nDEF_FN TOTAL\r\n";
    for (int i = 0; i < 8; ++i) {
        s += ":l" + std::to_string(i) + "\r\nIF IMPORTE#>" + std::to_string(i * 10) + "\r\n";
        s += "  TOTAL#=TOTAL#+IMPORTE#*1.21\r\nELSE\r\n  GOTO l" + std::to_string(i) + "\r\nENDIF\r\n";
    }
    return s + "END\r\n";
}

void BM_LoadAndCompile(benchmark::State& state) {
    Started rt;
    rt.write("TOTAL.PDC", fifty_lines());
    const core::StrVal name = core::strval_of("TOTAL.PDC");
    for (auto _ : state) {
        const core::ErrCode index = proc::procedure_load(name);
        benchmark::DoNotOptimize(index);
        proc::procedure_unload(index);
    }
}
BENCHMARK(BM_LoadAndCompile);

// Each round of the loop runs four statements.
void BM_RunStatements(benchmark::State& state) {
    Started rt;
    const int rounds = 1000;
    rt.write("LOOP.PDC", "DEF_FN RUN\r\nN=0\r\nDO_WHILE N<" + std::to_string(rounds) +
                             "\r\n  N=N+1\r\n  T#=T#+N*1.21\r\nLOOP\r\nEND\r\n");
    proc::procedure_load(core::strval_of("LOOP.PDC"));
    const core::StrVal entry = core::strval_of("RUN");
    for (auto _ : state) benchmark::DoNotOptimize(proc::procedure_run(entry, core::strval_empty(), 0));
    state.SetItemsProcessed(state.iterations() * rounds * 4);
}
BENCHMARK(BM_RunStatements);

}  // namespace
