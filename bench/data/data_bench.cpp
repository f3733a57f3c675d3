// Record files: inserting N customers with two keys into an empty file
// (each insert searches both key lists, reading one record per probe),
// finding a key among N records, and walking all N by the second key.
// Each run starts from files made fresh in a scratch folder.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/context.h"
#include "data/declarations.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/record_edit.h"
#include "data/record_file.h"
#include "customer_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vtl;

struct Started : bench::CustomerFile {
    Started() : CustomerFile("vtl_data_bench") {}
};

// Codes in a scrambled order, so that inserts land all over the lists.
std::string record(int i, int n) {
    const int code = static_cast<int>((static_cast<long long>(i) * 7919) % n);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%06dCliente %-12dCiudad%04d", code, code, code % 97);
    return std::string(buf, 36);
}

void fill(int n) {
    for (int i = 0; i < n; ++i) {
        const std::string r = record(i, n);
        data::dat_set_buffer(1, 1, core::strval_of(r));
        data::dat_insert(1);
    }
}

void BM_Insert(benchmark::State& state) {
    Started s;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        data::dat_close(1);
        s.remove_files();
        data::dat_open(1, 0);
        state.ResumeTiming();
        fill(n);
        data::dat_close(1);  // the index is written once, whole
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Insert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Find(benchmark::State& state) {
    Started s;
    const int n = static_cast<int>(state.range(0));
    data::dat_open(1, 0);
    fill(n);
    int i = 0;
    char code[16];
    for (auto _ : state) {
        std::snprintf(code, sizeof code, "%06d", (i++ * 31) % n);
        benchmark::DoNotOptimize(data::dat_find(1, 1, core::strval_of(code), 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Find)->Arg(1000)->Arg(100000);

void BM_WalkBySecondKey(benchmark::State& state) {
    Started s;
    const int n = static_cast<int>(state.range(0));
    data::dat_open(1, 0);
    fill(n);
    for (auto _ : state) {
        data::dat_find(1, 2, core::strval_of(""), data::find_flag::kNear);
        while (data::dat_move(1, data::move_flag::kNext) == 0) {
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WalkBySecondKey)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
