// The record engine beside SQLite 3, same machine, same records, same
// durability: each workload ends with one sync (ours when the file closes:
// data file and index; SQLite at the commit of the one transaction the
// workload runs in, journal WAL, synchronous FULL). Warm cache: both stores
// work on files the system has just written or read.
//
// Records are 100 bytes from a fixed-seed generator: a 10-byte code (key 1,
// unique, in random order), a 40-byte name (key 2, about N/10 distinct), an
// amount (12 digits), a date (8 digits) and 30 bytes of filler. SQLite
// holds the same fields and an insertion counter, indexed on (code,
// counter) and (name, counter), so that equal names come in insertion
// order as ours do; an update that changes the name takes a new counter,
// as ours moves the record after the last equal name.
//
// Ours opens its file before each workload's clock starts and closes it
// (writing the index, syncing) before the clock stops; the reopen workload
// times the open itself.
//
// Workloads at each size: load (insert every record), find (10^5 finds by
// code, each record read whole), walk by key 1 and by key 2, update (10^4
// name changes), delete (10^4), reopen (close, open, one find; counted per
// record made available again). After each workload both stores must hold
// the same records: same count and the same checksum of the records in
// code order and in name order; a mismatch voids the run.
//
// Each store runs each size in a child process of its own, so that the
// peak memory reported (the child's high-water resident set after each
// workload, file pages it touched included) is its own.
//
// Our file is opened exclusively, as a bulk load or a reorganisation holds
// it (its key lists then keep their key values in memory); --shared opens
// it for sharing with other processes instead, where every search probes
// the data file.
//
//   bench_data_sqlite [--sizes=100000,1000000] [--folder=/tmp/...] [--only=ours|sqlite] [--shared]
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/file_service.h"
#include "data/declarations.h"
#include "data/file_ref.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/record_edit.h"
#include "data/record_file.h"
#include "expr/stores/var_lifecycle.h"
#include "platform/os_path.h"

namespace {

namespace fs = std::filesystem;
using namespace vtl;

constexpr std::size_t kRecord = 100;
constexpr std::size_t kCode = 10, kName = 40, kAmount = 12, kDate = 8, kFiller = 30;
constexpr std::size_t kNameAt = kCode, kAmountAt = kNameAt + kName, kDateAt = kAmountAt + kAmount,
                      kFillerAt = kDateAt + kDate;
constexpr std::uint32_t kFinds = 100000;
constexpr std::uint32_t kUpdates = 10000;
constexpr std::uint32_t kDeletes = 10000;
constexpr std::uint64_t kSeed = 20261213;

const char* const kWorkloads[] = {"load", "find", "walk key 1", "walk key 2", "update", "delete", "reopen"};
constexpr int kWorkloadCount = 7;

// ---- The records and the operations, the same for both stores ----

std::string digits(std::uint64_t v, std::size_t width) {
    std::string s(width, '0');
    for (std::size_t i = width; i-- > 0 && v > 0; v /= 10) s[i] = static_cast<char>('0' + v % 10);
    return s;
}

std::string padded(const std::string& s, std::size_t width) {
    std::string out = s.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// A small fixed-seed generator for the fields of one record.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t operator()() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

struct Generator {
    std::uint32_t n;
    std::vector<std::string> codes;      // record i's code
    std::vector<std::uint32_t> finds;    // record indexes
    std::vector<std::uint32_t> updates;  // distinct record indexes
    std::vector<std::uint32_t> new_names;
    std::vector<std::uint32_t> deletes;  // distinct record indexes

    explicit Generator(std::uint32_t count) : n(count) {
        // Unique codes in random order: an odd multiplier is a bijection
        // on 32-bit numbers.
        codes.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) codes[i] = digits(std::uint64_t{i} * 2654435761u % 4294967296u, kCode);
        std::mt19937_64 rng(kSeed + n);
        finds.resize(kFinds);
        for (auto& f : finds) f = static_cast<std::uint32_t>(rng() % n);
        std::vector<std::uint32_t> all(n);
        for (std::uint32_t i = 0; i < n; ++i) all[i] = i;
        std::shuffle(all.begin(), all.end(), rng);
        updates.assign(all.begin(), all.begin() + kUpdates);
        new_names.resize(kUpdates);
        for (auto& m : new_names) m = static_cast<std::uint32_t>(rng() % names());
        std::shuffle(all.begin(), all.end(), rng);
        deletes.assign(all.begin(), all.begin() + kDeletes);
    }
    std::uint32_t names() const { return std::max<std::uint32_t>(1, n / 10); }
    static std::string name(std::uint32_t k) { return padded("CLIENTE " + digits(k, 8) + " S.L.", kName); }
    std::string record(std::uint32_t i) const {
        SplitMix rng{kSeed ^ (std::uint64_t{i} * 0x9E3779B97F4A7C15ull)};
        std::string r = codes[i];
        r += name(static_cast<std::uint32_t>(rng() % names()));
        r += digits(rng() % 1000000000000ull, kAmount);
        r += "20" + digits(rng() % 30, 2) + digits(1 + rng() % 12, 2) + digits(1 + rng() % 28, 2);
        r += padded("Filler " + digits(rng() % 100000, 5), kFiller);
        return r;
    }
};

// FNV-1a over records in order.
struct Checksum {
    std::uint64_t h = 1469598103934665603ull;
    std::uint64_t count = 0;
    void add(const char* p, std::size_t len) {
        for (std::size_t i = 0; i < len; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
        ++count;
    }
};

// For profiling the workloads alone: the checks are skipped (and the run
// says so).
bool g_no_verify = false;
bool g_shared = false;  // our file opened for sharing instead of exclusively

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The process's processor time so far: on a loaded machine it tells the
// work done apart from the waiting.
double cpu_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long peak_kb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct Result {
    double seconds = 0;
    double cpu = 0;  // processor time of the workload (user and system)
    std::uint64_t ops = 0;
    std::uint64_t count = 0;
    std::uint64_t sum1 = 0, sum2 = 0;
    long peak = 0;
    bool ok = true;
};

// ---- Ours, through the record engine's C++ interface ----

class Ours {
public:
    explicit Ours(const fs::path& folder) : folder_(folder) {
        core::core_configure(512, core::kKeepCapacity);
        core::core_start();
        expr::sysvars_create();
        const std::string runtime = platform::runtime_path_from_os(folder.string());
        data::declare_file(1, core::strval_of("articulo"), core::strval_of(runtime));
        data::declare_field(core::strval_of("CODIGO"), kCode, 'A');
        data::declare_field(core::strval_of("NOMBRE"), kName, 'A');
        data::declare_field(core::strval_of("IMPORTE"), kAmount, 'N');
        data::declare_field(core::strval_of("FECHA"), kDate, 'D');
        data::declare_field(core::strval_of("RELLENO"), kFiller, 'A');
        const std::array<data::KeyPart, 1> k1 = {data::KeyPart{0, kCode}};
        const std::array<data::KeyPart, 1> k2 = {data::KeyPart{kNameAt, kName}};
        data::declare_key(1, k1);
        data::declare_key(1, k2);
    }

    bool open() {
        return data::dat_open(1, g_shared ? 0 : data::open_mode::kExclusive) < core::err::kFirstError;
    }
    // Closing syncs the data file, writes the index (synced, then the
    // folder) and removes the mark of a file being changed.
    bool close() { return data::dat_close(1) == 0; }
    bool insert(const std::string& r) {
        return data::dat_set_buffer(1, 1, core::strval_of(r)) == 0 && data::dat_insert(1) == 0;
    }
    bool find(const std::string& code, Checksum& sum) {
        if (data::dat_find(1, 1, core::strval_of(code), 0) != 0) return false;
        const core::StrVal w = data::dat_get_buffer(1, 1);
        sum.add(w.ptr, w.len);
        return true;
    }
    bool walk(int key, Checksum& sum) {
        core::ErrCode s = data::dat_find(1, key, core::strval_of(" "), data::find_flag::kNear);
        while (s == 0 || s == 1) {
            const core::StrVal w = data::dat_get_buffer(1, 1);
            sum.add(w.ptr, w.len);
            s = data::dat_move(1, data::move_flag::kNext);
        }
        return s == 2;
    }
    bool update(const std::string& code, const std::string& name) {
        if (data::dat_find(1, 1, core::strval_of(code), 0) != 0) return false;
        std::string w(data::dat_get_buffer(1, 1).view());
        w.replace(kNameAt, kName, name);
        return data::dat_set_buffer(1, 1, core::strval_of(w)) == 0 && data::dat_rewrite(1) == 0;
    }
    bool remove(const std::string& code) {
        return data::dat_find(1, 1, core::strval_of(code), 0) == 0 && data::dat_delete(1, 0) == 0;
    }

private:
    fs::path folder_;
};

// ---- SQLite, through its C interface ----

class Lite {
public:
    explicit Lite(const fs::path& folder) : path_((folder / "lite.db").string()) {}
    ~Lite() { close(); }

    bool open(bool create) {
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return false;
        // A cache large enough for the whole database: warm, like ours.
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
            !exec("PRAGMA cache_size=-1048576"))
            return false;
        if (create &&
            (!exec("CREATE TABLE rec(code TEXT, name TEXT, amount TEXT, date TEXT, filler TEXT, counter INTEGER)") ||
             !exec("CREATE INDEX rec_code ON rec(code, counter)") || !exec("CREATE INDEX rec_name ON rec(name, counter)")))
            return false;
        return prepare(&insert_, "INSERT INTO rec(code,name,amount,date,filler,counter) VALUES(?1,?2,?3,?4,?5,?6)") &&
               prepare(&find_, "SELECT code,name,amount,date,filler FROM rec WHERE code=?1") &&
               prepare(&walk1_, "SELECT code,name,amount,date,filler FROM rec ORDER BY code,counter") &&
               prepare(&walk2_, "SELECT code,name,amount,date,filler FROM rec ORDER BY name,counter") &&
               prepare(&update_, "UPDATE rec SET counter=CASE WHEN name=?1 THEN counter ELSE ?2 END, name=?1 WHERE code=?3") &&
               prepare(&delete_, "DELETE FROM rec WHERE code=?1") &&
               prepare(&max_, "SELECT coalesce(max(counter),0) FROM rec");
    }
    void close() {
        for (sqlite3_stmt** s : {&insert_, &find_, &walk1_, &walk2_, &update_, &delete_, &max_}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db_ != nullptr) sqlite3_close(db_);
        db_ = nullptr;
    }
    bool begin() { return exec("BEGIN"); }
    bool commit() { return exec("COMMIT"); }
    bool load_counter() {
        if (sqlite3_step(max_) != SQLITE_ROW) return false;
        counter_ = sqlite3_column_int64(max_, 0);
        sqlite3_reset(max_);
        return true;
    }

    bool insert(const std::string& r) {
        bind_text(insert_, 1, r, 0, kCode);
        bind_text(insert_, 2, r, kNameAt, kName);
        bind_text(insert_, 3, r, kAmountAt, kAmount);
        bind_text(insert_, 4, r, kDateAt, kDate);
        bind_text(insert_, 5, r, kFillerAt, kFiller);
        sqlite3_bind_int64(insert_, 6, ++counter_);
        return step_done(insert_);
    }
    bool find(const std::string& code, Checksum& sum) {
        sqlite3_bind_text(find_, 1, code.data(), static_cast<int>(code.size()), SQLITE_STATIC);
        const bool ok = sqlite3_step(find_) == SQLITE_ROW;
        if (ok) add_row(find_, sum);
        sqlite3_reset(find_);
        return ok;
    }
    bool walk(int key, Checksum& sum) {
        sqlite3_stmt* s = key == 1 ? walk1_ : walk2_;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) add_row(s, sum);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }
    bool update(const std::string& code, const std::string& name) {
        sqlite3_bind_text(update_, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(update_, 2, ++counter_);
        sqlite3_bind_text(update_, 3, code.data(), static_cast<int>(code.size()), SQLITE_STATIC);
        return step_done(update_) && sqlite3_changes(db_) == 1;
    }
    bool remove(const std::string& code) {
        sqlite3_bind_text(delete_, 1, code.data(), static_cast<int>(code.size()), SQLITE_STATIC);
        return step_done(delete_) && sqlite3_changes(db_) == 1;
    }

private:
    bool exec(const char* sql) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) std::fprintf(stderr, "sqlite: %s: %s\n", sql, msg ? msg : "?");
        sqlite3_free(msg);
        return rc == SQLITE_OK;
    }
    bool prepare(sqlite3_stmt** s, const char* sql) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, s, nullptr) == SQLITE_OK;
    }
    static void bind_text(sqlite3_stmt* s, int at, const std::string& r, std::size_t from, std::size_t len) {
        sqlite3_bind_text(s, at, r.data() + from, static_cast<int>(len), SQLITE_STATIC);
    }
    static bool step_done(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }
    static void add_row(sqlite3_stmt* s, Checksum& sum) {
        char r[kRecord];
        std::size_t at = 0;
        for (int c = 0; c < 5; ++c) {
            const int len = sqlite3_column_bytes(s, c);
            const auto* p = sqlite3_column_text(s, c);
            if (at + static_cast<std::size_t>(len) > kRecord) return;
            std::memcpy(r + at, p, static_cast<std::size_t>(len));
            at += static_cast<std::size_t>(len);
        }
        sum.add(r, at);
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt *insert_ = nullptr, *find_ = nullptr, *walk1_ = nullptr, *walk2_ = nullptr, *update_ = nullptr,
                 *delete_ = nullptr, *max_ = nullptr;
    std::int64_t counter_ = 0;
};

// ---- One store through every workload at one size ----

template <class Store>
struct Driver;

// Ours opens the file before the clock starts (the reopen workload is the
// one that times an open) and closes it, with the sync, inside the time.
template <>
struct Driver<Ours> {
    Ours& s;
    bool prepare() { return s.open(); }
    bool start() { return true; }
    bool finish() { return s.close(); }
    bool verify(Result& r) {
        Checksum a, b;
        const bool ok = s.open() && s.walk(1, a) && s.walk(2, b) && s.close();
        r.count = a.count;
        r.sum1 = a.h;
        r.sum2 = b.h;
        return ok && a.count == b.count;
    }
    bool reopen(const std::string& code) {
        Checksum c;
        return s.open() && s.find(code, c) && s.close();
    }
};

template <>
struct Driver<Lite> {
    Lite& s;
    bool prepare() { return true; }
    bool start() { return s.begin(); }
    bool finish() { return s.commit(); }
    bool verify(Result& r) {
        Checksum a, b;
        const bool ok = s.begin() && s.walk(1, a) && s.walk(2, b) && s.commit();
        r.count = a.count;
        r.sum1 = a.h;
        r.sum2 = b.h;
        return ok && a.count == b.count;
    }
    bool reopen(const std::string& code) {
        Checksum c;
        s.close();
        return s.open(false) && s.load_counter() && s.begin() && s.find(code, c) && s.commit();
    }
};

template <class Store>
std::vector<Result> run_store(Store& store, const Generator& g, const char* label) {
    Driver<Store> d{store};
    std::vector<Result> out(kWorkloadCount);
    for (int w = 0; w < kWorkloadCount; ++w) {
        Result& r = out[w];
        bool ok = true;
        Checksum sum;
        if (w != 6 && !d.prepare()) {
            r.ok = false;
            break;
        }
        const auto t = Clock::now();
        const double cpu = cpu_seconds();
        switch (w) {
            case 0:
                ok = d.start();
                for (std::uint32_t i = 0; ok && i < g.n; ++i) ok = store.insert(g.record(i));
                ok = ok && d.finish();
                r.ops = g.n;
                break;
            case 1:
                ok = d.start();
                for (std::uint32_t i = 0; ok && i < kFinds; ++i) ok = store.find(g.codes[g.finds[i]], sum);
                ok = ok && d.finish();
                r.ops = kFinds;
                break;
            case 2:
            case 3:
                ok = d.start() && store.walk(w == 2 ? 1 : 2, sum) && d.finish();
                r.ops = sum.count;
                break;
            case 4:
                ok = d.start();
                for (std::uint32_t i = 0; ok && i < kUpdates; ++i)
                    ok = store.update(g.codes[g.updates[i]], Generator::name(g.new_names[i]));
                ok = ok && d.finish();
                r.ops = kUpdates;
                break;
            case 5:
                ok = d.start();
                for (std::uint32_t i = 0; ok && i < kDeletes; ++i) ok = store.remove(g.codes[g.deletes[i]]);
                ok = ok && d.finish();
                r.ops = kDeletes;
                break;
            case 6: {
                // A code still there after the deletes.
                std::uint32_t i = 0;
                while (std::find(g.deletes.begin(), g.deletes.end(), i) != g.deletes.end()) ++i;
                ok = d.reopen(g.codes[i]);
                r.ops = g.n - kDeletes;
                break;
            }
        }
        r.seconds = seconds_since(t);
        r.cpu = cpu_seconds() - cpu;
        r.ok = ok && (g_no_verify || d.verify(r));
        r.peak = peak_kb();
        if (!r.ok) {
            std::fprintf(stderr, "%s failed at %s\n", label, kWorkloads[w]);
            break;
        }
    }
    return out;
}

// Runs one store at one size in a child; its results come back as text.
std::vector<Result> in_child(bool ours, std::uint32_t n, const fs::path& base) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipefd[0]);
        const fs::path folder = base / (std::string(ours ? "ours-" : "lite-") + std::to_string(n));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const Generator g(n);
        std::vector<Result> results;
        if (ours) {
            Ours s(folder);
            results = run_store(s, g, "ours");
        } else {
            Lite s(folder);
            if (s.open(true)) results = run_store(s, g, "sqlite");
        }
        std::ostringstream text;
        for (const Result& r : results)
            text << r.seconds << ' ' << r.cpu << ' ' << r.ops << ' ' << r.count << ' ' << r.sum1 << ' ' << r.sum2 << ' ' << r.peak << ' '
                 << (r.ok ? 1 : 0) << '\n';
        const std::string t = text.str();
        (void)!::write(pipefd[1], t.data(), t.size());
        ::close(pipefd[1]);
        fs::remove_all(folder);
        std::_Exit(0);
    }
    ::close(pipefd[1]);
    std::string text;
    char buf[4096];
    ssize_t got;
    while ((got = ::read(pipefd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(got));
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<Result> out;
    std::istringstream in(text);
    Result r;
    int ok = 0;
    while (in >> r.seconds >> r.cpu >> r.ops >> r.count >> r.sum1 >> r.sum2 >> r.peak >> ok) {
        r.ok = ok == 1;
        out.push_back(r);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::uint32_t> sizes = {100000, 1000000};
    fs::path base = fs::temp_directory_path() / "vtl_sqlite_compare";
    std::string only;  // "ours" or "sqlite": run one store (for profiling)
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--sizes=", 0) == 0) {
            sizes.clear();
            std::stringstream list(a.substr(8));
            std::string item;
            while (std::getline(list, item, ',')) sizes.push_back(static_cast<std::uint32_t>(std::stoul(item)));
        } else if (a == "--shared") {
            g_shared = true;
        } else if (a == "--no-verify") {
            g_no_verify = true;
        } else if (a.rfind("--only=", 0) == 0) {
            only = a.substr(7);
        } else if (a.rfind("--folder=", 0) == 0) {
            base = a.substr(9);
        }
    }
    std::printf("Records of %zu bytes, two keys; warm cache; one sync per workload (ours at close: data file,\n"
                "index, folder; SQLite: one transaction, WAL, synchronous=FULL, cache_size=1 GB). SQLite %s.\n"
                "Our file is open %s.\n\n",
                kRecord, sqlite3_libversion(),
                g_shared ? "for sharing (every search probes the data file)"
                         : "exclusively (its key lists keep their key values)");
    std::map<std::uint32_t, std::vector<Result>> ours, lite;
    bool void_run = false;
    for (std::uint32_t n : sizes) {
        if (only != "sqlite") ours[n] = in_child(true, n, base);
        if (only != "ours") lite[n] = in_child(false, n, base);
        std::printf("%9s %-11s %12s %12s %7s %10s %10s\n", "records", "workload", "ours op/s", "sqlite op/s", "ratio",
                    "ours MB", "sqlite MB");
        for (int w = 0; w < kWorkloadCount; ++w) {
            if (!only.empty()) {
                // One store alone (for profiling): its own figures, no comparison.
                const std::vector<Result>& one = only == "sqlite" ? lite[n] : ours[n];
                if (w < static_cast<int>(one.size()))
                    std::printf("%9u %-11s %12.0f %12s %7s %10.1f %10s  (%s alone, %.3f s, cpu %.3f s)\n", n,
                                kWorkloads[w], one[w].ops / one[w].seconds, "-", "-", one[w].peak / 1024.0, "-",
                                only.c_str(), one[w].seconds, one[w].cpu);
                void_run = true;
                continue;
            }
            if (w >= static_cast<int>(ours[n].size()) || w >= static_cast<int>(lite[n].size())) {
                std::printf("%9u %-11s  (did not run)\n", n, kWorkloads[w]);
                void_run = true;
                continue;
            }
            const Result& a = ours[n][w];
            const Result& b = lite[n][w];
            const bool same = a.ok && b.ok && a.count == b.count && a.sum1 == b.sum1 && a.sum2 == b.sum2;
            if (!same) void_run = true;
            const double ra = a.ops / a.seconds;
            const double rb = b.ops / b.seconds;
            std::printf("%9u %-11s %12.0f %12.0f %7.2f %10.1f %10.1f%s\n", n, kWorkloads[w], ra, rb, ra / rb,
                        a.peak / 1024.0, b.peak / 1024.0, same ? "" : "  MISMATCH");
        }
        std::printf("\n");
    }
    double find_ratio = 1e300, load_ratio = 1e300, worst = 0;
    for (std::uint32_t n : sizes) {
        if (ours[n].size() < 2 || lite[n].size() < 2) continue;
        find_ratio = std::min(find_ratio, (ours[n][1].ops / ours[n][1].seconds) / (lite[n][1].ops / lite[n][1].seconds));
        load_ratio = std::min(load_ratio, (ours[n][0].ops / ours[n][0].seconds) / (lite[n][0].ops / lite[n][0].seconds));
    }
    if (sizes.size() >= 2) {
        const std::uint32_t small = sizes.front(), large = sizes.back();
        std::printf("scaling (cost per operation at %u over %u):\n", large, small);
        for (int w = 0; w < kWorkloadCount; ++w) {
            if (w >= static_cast<int>(std::min(ours[small].size(), ours[large].size())) ||
                w >= static_cast<int>(std::min(lite[small].size(), lite[large].size())))
                continue;
            const auto cost = [](const Result& r) { return r.seconds / static_cast<double>(r.ops); };
            const double so = cost(ours[large][w]) / cost(ours[small][w]);
            const double sl = cost(lite[large][w]) / cost(lite[small][w]);
            worst = std::max(worst, so);
            std::printf("  %-11s ours %5.2f   sqlite %5.2f\n", kWorkloads[w], so, sl);
        }
        std::printf("\n");
    }
    if (g_no_verify) void_run = true;
    if (void_run) std::printf("RUN VOID: the stores did not hold the same records\n");
    // One store alone compares nothing.
    const auto ratio = [](const char* name, double r) {
        if (r < 1e300) std::printf("%s %.2f\n", name, r);
        else std::printf("%s -\n", name);
    };
    ratio("find ratio", find_ratio);
    ratio("load ratio", load_ratio);
    std::printf("worst scaling %.2f\n", worst);
    return void_run ? 1 : 0;
}
