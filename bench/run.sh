#!/usr/bin/env bash
# Builds TOMRIX and the benchmark optimised and prints the figures table.
# Usage: bench/run.sh [N ...]   (default 1000 10000 100000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOMRIX_BUILD_TESTS=OFF -DTOMRIX_BUILD_BENCHMARK=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target tomrix station_bench >/dev/null
"$build/station_bench" "$build/tomrix" "$@"
