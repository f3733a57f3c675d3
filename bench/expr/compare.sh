#!/usr/bin/env bash
# Compares the expression evaluator with Lua 5.4 embedded through its C
# interface (bench/expr/lua_compare.cpp): the lines of suite.tsv, function
# calls, the same text at changing addresses, and many distinct texts. It
# prints each workload's nanoseconds per evaluation on both sides and their
# ratio, the geometric mean of the ratios with its spread over the runs,
# and the cost of 4,200 distinct texts against 4,000.
#
#   bench/expr/compare.sh            builds bench_expr_lua in build-bench/ (or $BUILD_DIR)
#   RUNS=9 MIN_TIME=0.5 bench/expr/compare.sh
#
# It needs the Debian package liblua5.4-dev, installed with apt-get when it
# is missing (as root, or through sudo).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

if [ ! -f /usr/include/lua5.4/lua.hpp ]; then
    echo "liblua5.4-dev is missing: installing it" >&2
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y liblua5.4-dev >/dev/null || { apt-get update >/dev/null && apt-get install -y liblua5.4-dev >/dev/null; }
    else
        sudo apt-get install -y liblua5.4-dev >/dev/null || { sudo apt-get update >/dev/null && sudo apt-get install -y liblua5.4-dev >/dev/null; }
    fi
fi

build="${BUILD_DIR:-$repo/build-bench}"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_expr_lua -j2 >/dev/null
"$build/bin/bench_expr_lua" --runs="${RUNS:-5}" --min-time="${MIN_TIME:-0.3}" --suite="$here/suite.tsv"
