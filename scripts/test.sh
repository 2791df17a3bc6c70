#!/usr/bin/env bash
# Builds TOMRIX and runs every test: once in a Release build (the build that
# is installed and packaged), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the 64-bit and 32-bit ARM builds' and
# packages under qemu-user (scripts/test_arm.sh), then the Windows build's under wine
# (scripts/test_windows.sh), then each fuzz target for FUZZ_SECONDS
# (default 60). With --quick, only the Release build's tests.
# JOBS sets how many compilers and tests run at once (default: nproc).
# Usage: test.sh [--quick]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=false
case "${1-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
"$root/scripts/install_deps.sh"
jobs=${JOBS:-$(nproc)}

run_suite() {  # build directory, then CMake options
  local build="$root/build/$1"
  shift
  cmake -S "$root" -B "$build" -DTOMRIX_BUILD_TESTS=ON -DTOMRIX_BUILD_BENCHMARK=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
  (cd "$build" && ctest --output-on-failure -j "$jobs")
}

run_suite test -DCMAKE_BUILD_TYPE=Release
if $quick; then exit 0; fi
run_suite sanitize -DTOMRIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$root/scripts/test_arm.sh" arm64 "$root/build/test"
"$root/scripts/test_arm.sh" armhf "$root/build/test"
"$root/scripts/test_windows.sh"
"$root/scripts/fuzz.sh" "$root/build/test"
