#!/usr/bin/env bash
# Runs the expression suite (suite.tsv) through ventalio's evaluator and
# through Lua 5.4 in the same run, and prints the nanoseconds per
# evaluation of each, their ratio per line and, last, "overall ratio X",
# the geometric mean of the ratios.
#
# The Lua side works as a program embedding Lua evaluates texts read from
# definition files: each text is compiled once with load(), kept in a table
# keyed by the text, and called at every evaluation.
#
#   bench/expr/compare.sh            builds bench_expr in build-bench/ (or $BUILD_DIR)
#   BENCH_EXPR=/path/bench_expr bench/expr/compare.sh
#
# Lua 5.4 (the Debian package lua5.4) is installed with apt-get when it is
# missing; that needs root (or sudo).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
suite="$here/suite.tsv"
min_time="${MIN_TIME:-0.3}"

if ! command -v lua5.4 >/dev/null 2>&1; then
    echo "lua5.4 is missing: installing the Debian package lua5.4" >&2
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y lua5.4 >/dev/null || { apt-get update >/dev/null && apt-get install -y lua5.4 >/dev/null; }
    else
        sudo apt-get install -y lua5.4 >/dev/null || { sudo apt-get update >/dev/null && sudo apt-get install -y lua5.4 >/dev/null; }
    fi
fi

bench="${BENCH_EXPR:-}"
if [ -z "$bench" ]; then
    build="${BUILD_DIR:-$repo/build-bench}"
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --target bench_expr -j2 >/dev/null
    bench="$build/bin/bench_expr"
fi

ours="$(mktemp)"
theirs="$(mktemp)"
trap 'rm -f "$ours" "$theirs"' EXIT

# Both sides are measured three times and keep their best figure, so that a
# moment of load on the machine does not decide a ratio.
rounds=3

# ventalio: CPU nanoseconds per evaluation, from the benchmark's CSV.
EXPR_SUITE="$suite" "$bench" --benchmark_filter='^expr/' --benchmark_format=csv \
    --benchmark_min_time="$min_time" --benchmark_repetitions="$rounds" 2>/dev/null |
    awk -F, '/^"expr\/[^_"]*"/ { gsub(/"/, "", $1); sub(/^expr\//, "", $1)
                                  if (!($1 in best) || $4 < best[$1]) best[$1] = $4 }
             END { for (k in best) print k, best[k] }' >"$ours"

# Lua: the same suite, timed with os.clock() over enough calls.
lua5.4 - "$suite" "$min_time" "$rounds" >"$theirs" <<'LUA'
local path, min_time, rounds = arg[1], tonumber(arg[2]), tonumber(arg[3])
local setup, cases = nil, {}
for line in io.lines(path) do
  if line ~= "" and line:sub(1, 1) ~= "#" then
    local name, _, chunk = line:match("^([^\t]*)\t([^\t]*)\t(.*)$")
    if name == "setup" then setup = chunk else cases[#cases + 1] = {name = name, text = chunk} end
  end
end
assert(load(setup))()
local compiled = {}
local function eval(text)
  local f = compiled[text]
  if not f then
    f = assert(load(text))
    compiled[text] = f
  end
  return f()
end
local function measure(text)
  local n = 1000
  while true do
    local t0 = os.clock()
    for _ = 1, n do eval(text) end
    local elapsed = os.clock() - t0
    if elapsed >= min_time then return elapsed / n * 1e9 end
    n = n * 4
  end
end
for _, c in ipairs(cases) do
  local best = math.huge
  for _ = 1, rounds do best = math.min(best, measure(c.text)) end
  print(c.name, best)
end
LUA

printf '%-12s %12s %12s %8s\n' "expression" "ventalio ns" "lua ns" "ratio"
join <(sort "$ours") <(sort "$theirs") | sort -k1,1 |
    awk -v order="$(awk -F'\t' '!/^#/ && $1 != "setup" && NF { print $1 }' "$suite" | tr '\n' ' ')" '
    { ns[$1] = $2; lua[$1] = $3 }
    END {
        n = split(order, names, " ")
        count = 0; logsum = 0
        for (i = 1; i <= n; i++) {
            k = names[i]
            if (!(k in ns)) continue
            r = ns[k] / lua[k]
            printf "%-12s %12.1f %12.1f %8.2f\n", k, ns[k], lua[k], r
            logsum += log(r); count++
        }
        if (count > 0) printf "overall ratio %.2f\n", exp(logsum / count)
    }'
