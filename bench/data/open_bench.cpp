// Opening a record file of N customers (36-byte records, two keys): the
// open of a sound pair, whose index is checked against the data file (read
// whole up to 8 MB, only the free records' first bytes beyond), and the
// read-only open of a data file without index, which rebuilds the index
// in memory in one pass over the data file. The data file is written
// directly; a read-write open makes and saves the sound index.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/context.h"
#include "core/pending_error.h"
#include "data/declarations.h"
#include "data/file_ctrl.h"
#include "data/record_file.h"
#include "customer_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vtl;

struct Started : bench::CustomerFile {
    Started() : CustomerFile("vtl_data_open_bench") {}
    // N records in scrambled code order, every tenth deleted.
    void write_data(int n) const {
        std::string all;
        all.reserve(static_cast<std::size_t>(n) * 36);
        char buf[64];
        for (int i = 0; i < n; ++i) {
            const int code = static_cast<int>((static_cast<long long>(i) * 7919) % n);
            std::snprintf(buf, sizeof buf, "%06dCliente %-12dCiudad%04d", code, code, code % 97);
            if (i % 10 == 9) buf[0] = '\x1B';
            all.append(buf, 36);
        }
        fs::remove(folder / "clientes.DIR");
        std::ofstream(folder / "clientes.FD", std::ios::binary).write(all.data(), static_cast<std::streamsize>(all.size()));
    }
};

void BM_OpenSoundPair(benchmark::State& state) {
    Started s;
    s.write_data(static_cast<int>(state.range(0)));
    data::dat_open(1, 0);  // rebuilds and saves the index
    data::dat_close(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(data::dat_open(1, data::open_mode::kReadOnly));
        data::dat_close(1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 300000 records (10.8 MB) are past the whole read.
BENCHMARK(BM_OpenSoundPair)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_RebuildInMemory(benchmark::State& state) {
    Started s;
    s.write_data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(s.folder / "clientes.DIR");
        state.ResumeTiming();
        benchmark::DoNotOptimize(data::dat_open(1, data::open_mode::kReadOnly));
        data::dat_close(1);
    }
    core::err_clear();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildInMemory)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
