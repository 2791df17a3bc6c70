#!/usr/bin/env bash
# Builds TOMRIX and runs every test: once as built for use, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for
# FUZZ_SECONDS (default 60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install_deps.sh"
jobs=$(nproc)

run_suite() {  # build directory, then CMake options
  local build="$root/build/$1"
  shift
  cmake -S "$root" -B "$build" -DTOMRIX_BUILD_TESTS=ON "$@" >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
  (cd "$build" && ctest --output-on-failure -j "$jobs")
}

run_suite test
run_suite sanitize -DTOMRIX_SANITIZE=ON
"$root/scripts/fuzz.sh" "$root/build/test"
