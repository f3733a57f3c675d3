// The expression evaluator against Lua 5.4 embedded the way a C++ program
// embeds it: each text compiled once through Lua's C interface, kept in a
// map keyed by the text, and called at every evaluation. Both sides do the
// same work per evaluation: find the text's compiled form, run it, take
// its value.
//
// Workloads: the lines of suite.tsv (arithmetic, rounding, percentages,
// texts, comparison, wildcards, an assignment, a condition, and calls of
// FN$TRIM, FN#VALN and FN$MASK), the same text at changing addresses,
// 10,000 distinct texts cycled round-robin and in runs of repeats, and
// 4,000 and 4,200 distinct texts round-robin (on each side of the old
// store size; their ratio shows whether the cost has a cliff).
//
// Every workload is measured `--runs` times (5 by default). The program
// prints per workload the median nanoseconds per evaluation of both sides
// and their ratio, then the geometric mean of the ratios with its spread
// (lowest and highest over the runs), and the 4,200 / 4,000 cost ratio.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <lua5.4/lua.hpp>

#include "core/arena.h"
#include "core/context.h"
#include "expr/language/evaluator.h"

namespace {

using namespace vtl;
using Clock = std::chrono::steady_clock;

struct Line {
    std::string name, ours, lua;
};

struct Suite {
    Line setup;
    std::vector<Line> lines;
};

Suite read_suite(const char* path) {
    Suite s;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t a = line.find('\t');
        const std::size_t b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        Line l{line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)};
        if (l.name == "setup")
            s.setup = l;
        else
            s.lines.push_back(l);
    }
    return s;
}

// Helpers the Lua side calls for the function workloads: the same work as
// FN$TRIM, FN#VALN (a number in the shop's form, "." grouping and ","
// decimals) and FN$MASK ("###,##0.00" in the shop's form).
constexpr const char* kLuaHelpers = R"(
function trim(s) return (string.gsub(string.gsub(s, '^ +', ''), ' +$', '')) end
function valn(s) return tonumber((string.gsub(string.gsub(s, '%.', ''), ',', '.'))) end
function mask(n)
  local whole, frac = string.match(string.format('%.2f', n), '^(-?%d+)%.(%d+)$')
  local grouped = string.reverse((string.gsub(string.reverse(whole), '(%d%d%d)', '%1.')))
  grouped = string.gsub(grouped, '^%.', '')
  local out = grouped .. ',' .. frac
  return string.rep(' ', 10 - #out) .. out
end
)";

class LuaSide {
public:
    LuaSide() : L_(luaL_newstate()) { luaL_openlibs(L_); }
    ~LuaSide() { lua_close(L_); }
    bool run_chunk(const std::string& chunk) {
        if (luaL_dostring(L_, chunk.c_str()) != LUA_OK) {
            std::fprintf(stderr, "lua: %s\n", lua_tostring(L_, -1));
            return false;
        }
        return true;
    }
    // One evaluation: the compiled text by its content, called, its value
    // taken (a number or a text) and dropped.
    double eval(std::string_view text) {
        auto it = compiled_.find(text);
        if (it == compiled_.end()) {
            if (luaL_loadbuffer(L_, text.data(), text.size(), "expr") != LUA_OK) std::abort();
            const int ref = luaL_ref(L_, LUA_REGISTRYINDEX);
            it = compiled_.emplace(std::string(text), ref).first;
        }
        lua_rawgeti(L_, LUA_REGISTRYINDEX, it->second);
        if (lua_pcall(L_, 0, 1, 0) != LUA_OK) std::abort();
        double v = 0;
        if (lua_isnumber(L_, -1)) {
            v = lua_tonumber(L_, -1);
        } else if (lua_isstring(L_, -1)) {
            std::size_t n = 0;
            lua_tolstring(L_, -1, &n);
            v = static_cast<double>(n);
        }
        lua_pop(L_, 1);
        return v;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    lua_State* L_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> compiled_;
};

// A workload: the texts of both sides, evaluated in order, round and round.
struct Workload {
    std::string name;
    std::vector<std::string> ours, lua;
};

double per_eval_ns(const std::function<void(std::size_t)>& one, std::size_t texts, double min_seconds) {
    // Warm up one full cycle (scans and compilations are kept from then on).
    for (std::size_t i = 0; i < texts; ++i) one(i);
    std::size_t n = std::max<std::size_t>(texts, 1000);
    for (;;) {
        const auto t0 = Clock::now();
        for (std::size_t i = 0; i < n; ++i) one(i % texts);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (s >= min_seconds) return s * 1e9 / static_cast<double>(n);
        n *= 2;
    }
}

double ours_ns(const Workload& w, double min_seconds) {
    const core::ScratchMark mark = core::arena_push();
    std::vector<core::StrVal> texts;
    for (const std::string& t : w.ours) texts.push_back(core::strval_of(t));
    return per_eval_ns(
        [&](std::size_t i) {
            expr::expr_eval(texts[i]);
            core::arena_release(mark);
        },
        texts.size(), min_seconds);
}

double lua_ns(LuaSide& lua, const Workload& w, double min_seconds) {
    volatile double sink = 0;
    return per_eval_ns([&](std::size_t i) { sink = sink + lua.eval(w.lua[i]); }, w.lua.size(), min_seconds);
}

std::vector<Workload> workloads(const Suite& suite) {
    std::vector<Workload> all;
    for (const Line& l : suite.lines) all.push_back({l.name, {l.ours}, {l.lua}});
    // The same text at 64 addresses, as when a definition is read again.
    Workload moved{"moved", {}, {}};
    for (int i = 0; i < 64; ++i) {
        moved.ours.push_back(suite.lines.front().ours);
        moved.lua.push_back(suite.lines.front().lua);
    }
    all.push_back(moved);
    auto distinct = [](const std::string& name, int count, int repeats) {
        Workload w{name, {}, {}};
        for (int i = 0; i < count; ++i) {
            for (int r = 0; r < repeats; ++r) {
                w.ours.push_back("PRICE#*QTY#+" + std::to_string(i));
                w.lua.push_back("return PRICE*QTY+" + std::to_string(i));
            }
        }
        return w;
    };
    all.push_back(distinct("cycle10000", 10000, 1));
    all.push_back(distinct("runs10000", 10000, 8));
    all.push_back(distinct("cycle4000", 4000, 1));
    all.push_back(distinct("cycle4200", 4200, 1));
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    const char* suite_path = EXPR_SUITE;
    int runs = 5;
    double min_seconds = 0.2;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.starts_with("--runs=")) runs = std::atoi(argv[i] + 7);
        else if (a.starts_with("--min-time=")) min_seconds = std::atof(argv[i] + 11);
        else if (a.starts_with("--suite=")) suite_path = argv[i] + 8;
    }
    const Suite suite = read_suite(suite_path);
    core::core_configure(512, core::kKeepCapacity);
    if (core::core_start() != 0) return 1;
    {
        core::ScratchScope scope;
        expr::expr_eval(core::strval_of(suite.setup.ours));
    }
    LuaSide lua;
    if (!lua.run_chunk(kLuaHelpers) || !lua.run_chunk(suite.setup.lua)) return 1;

    const std::vector<Workload> all = workloads(suite);
    std::vector<std::vector<double>> ours(all.size()), theirs(all.size());
    std::vector<double> geomeans;
    for (int r = 0; r < runs; ++r) {
        double log_sum = 0;
        int counted = 0;
        for (std::size_t k = 0; k < all.size(); ++k) {
            const double a = ours_ns(all[k], min_seconds);
            const double b = lua_ns(lua, all[k], min_seconds);
            ours[k].push_back(a);
            theirs[k].push_back(b);
            if (all[k].name != "cycle4000" && all[k].name != "cycle4200") {
                log_sum += std::log(a / b);
                ++counted;
            }
        }
        geomeans.push_back(std::exp(log_sum / counted));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("%-12s %12s %12s %8s\n", "workload", "ventalio ns", "lua ns", "ratio");
    double c4000 = 0, c4200 = 0, highest = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const double a = median(ours[k]), b = median(theirs[k]);
        highest = std::max(highest, a / b);
        std::printf("%-12s %12.1f %12.1f %8.2f\n", all[k].name.c_str(), a, b, a / b);
        if (all[k].name == "cycle4000") c4000 = a;
        if (all[k].name == "cycle4200") c4200 = a;
    }
    std::sort(geomeans.begin(), geomeans.end());
    std::printf("overall ratio %.2f (geometric mean; %.2f to %.2f over %d runs)\n", median(geomeans),
                geomeans.front(), geomeans.back(), runs);
    std::printf("highest workload ratio %.2f\n", highest);
    std::printf("4200 / 4000 distinct texts: %.2f\n", c4200 / c4000);
    core::core_stop();
    return 0;
}
