#!/usr/bin/env bash
# Runs the record engine beside SQLite 3 (bench/data/sqlite_compare.cpp) on
# one core and prints its table: per workload and size the operations per
# second of each store and their ratio, the peak memory of each, the cost
# per operation at the larger size over the smaller, and last the three
# lines "find ratio", "load ratio" and "worst scaling".
#
#   bench/data/compare-sqlite.sh                  sizes 100000 and 1000000
#   SIZES=100000,1000000 CORE=1 bench/data/compare-sqlite.sh
#   bench/data/compare-sqlite.sh --shared         our file opened for sharing
#
# It builds bench_data_sqlite in build/ (or $BUILD_DIR) and needs the Debian
# package libsqlite3-dev, installed with apt-get when it is missing (as root,
# or through sudo). The files go under the system's temporary folder.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

if [ ! -f /usr/include/sqlite3.h ]; then
    echo "libsqlite3-dev is missing: installing it" >&2
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y libsqlite3-dev >/dev/null || { apt-get update >/dev/null && apt-get install -y libsqlite3-dev >/dev/null; }
    else
        sudo apt-get install -y libsqlite3-dev >/dev/null || { sudo apt-get update >/dev/null && sudo apt-get install -y libsqlite3-dev >/dev/null; }
    fi
fi

build="${BUILD_DIR:-$repo/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
    cmake "$build" >/dev/null
fi
cmake --build "$build" --target bench_data_sqlite -j2 >/dev/null
exec taskset -c "${CORE:-1}" "$build/bin/bench_data_sqlite" --sizes="${SIZES:-100000,1000000}" "$@"
