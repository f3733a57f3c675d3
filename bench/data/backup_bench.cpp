// Backing up and restoring a customer file of N records (36 bytes each, two
// keys): a whole backup set (every copy synced, read back and checked, the
// manifest's SHA-256 computed, the set's folders synced), an incremental
// set that links the unchanged pair from the previous one, a restore
// checked against the manifest, and SHA-256 alone for scale. Throughput is
// reported in bytes per second of the pair.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/pending_error.h"
#include "core/sha256.h"
#include "data/backup_set.h"
#include "data/record_file.h"
#include "data/restore.h"
#include "expr/stores/sysvars.h"
#include "customer_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vtl;

struct Shop : bench::CustomerFile {
    explicit Shop(int n) : CustomerFile("vtl_data_backup_bench") {
        std::string all;
        all.reserve(static_cast<std::size_t>(n) * 36);
        char buf[64];
        for (int i = 0; i < n; ++i) {
            std::snprintf(buf, sizeof buf, "%06dCliente %-12dCiudad%04d", i, i, i % 97);
            all.append(buf, 36);
        }
        std::ofstream(folder / "clientes.FD", std::ios::binary).write(all.data(), static_cast<std::streamsize>(all.size()));
        data::dat_open(1, 0);  // builds and saves the index
        data::dat_close(1);
        fs::create_directories(folder / "bk");
    }
    std::int64_t pair_bytes() const {
        return static_cast<std::int64_t>(fs::file_size(folder / "clientes.FD") + fs::file_size(folder / "clientes.DIR"));
    }
    std::string bk() const { return platform::runtime_path_from_os((folder / "bk").string()); }
    void clear_sets() const {
        for (const auto& e : fs::directory_iterator(folder / "bk")) fs::remove_all(e.path());
    }
};

void BM_BackupSet(benchmark::State& state) {
    Shop shop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        data::BackupReport report;
        if (data::backup_take(shop.bk(), nullptr, report) != 0) state.SkipWithError("backup failed");
        state.PauseTiming();
        shop.clear_sets();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * shop.pair_bytes());
}
BENCHMARK(BM_BackupSet)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_IncrementalSetUnchanged(benchmark::State& state) {
    Shop shop(static_cast<int>(state.range(0)));
    expr::sysvar_set(expr::SysVar::AuxStat, data::kAuxIncremental);
    data::BackupReport report;
    data::backup_take(shop.bk(), nullptr, report);
    const std::string first = report.set;
    for (auto _ : state) {
        if (data::backup_take(shop.bk(), nullptr, report) != 0 || report.linked != 2) state.SkipWithError("no links");
        state.PauseTiming();
        fs::remove_all(platform::os_path_resolve(report.set));
        state.ResumeTiming();
    }
    expr::sysvar_set(expr::SysVar::AuxStat, 0);
    state.SetBytesProcessed(state.iterations() * shop.pair_bytes());
}
BENCHMARK(BM_IncrementalSetUnchanged)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State& state) {
    Shop shop(static_cast<int>(state.range(0)));
    data::BackupReport report;
    data::backup_take(shop.bk(), nullptr, report);
    data::RestorePlan plan;
    if (data::restore_plan(report.set + "\\clientes.FD", plan) != 0) state.SkipWithError("no plan");
    for (auto _ : state)
        if (data::restore_pair(plan, nullptr) != 0) state.SkipWithError("restore failed");
    core::err_clear();
    state.SetBytesProcessed(state.iterations() * shop.pair_bytes());
}
BENCHMARK(BM_Restore)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Sha256(benchmark::State& state) {
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) benchmark::DoNotOptimize(core::sha256_hex(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Sha256)->Arg(1 << 20)->Arg(1 << 24);

}  // namespace
