#!/usr/bin/env bash
# Builds TOMRIX and runs every test: once in a Release build (the build that
# is installed and packaged), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the 64-bit and 32-bit ARM builds' tests
# and packages under qemu-user (scripts/test_arm.sh), then the Windows
# build's under wine (scripts/test_windows.sh), then each fuzz target for FUZZ_SECONDS
# (default 60); before them, that the C++ files are as .clang-format lays
# them out (scripts/check_format.sh). With --quick, only the Release
# build's tests. Each part's
# output is in build/logs/PART.log; the run ends with "all N parts passed
# in T" or "FAILED: PART (see LOG)" and exit status 1.
# JOBS sets how many compilers run at once (default: nproc), and twice as
# many tests.
# Usage: test.sh [--quick]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=false
case "${1-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
jobs=${JOBS:-$(nproc)}
# Tests run two to a CPU: most of them wait on key pauses and on the
# program, and none decides anything by the clock (two CPUs: 14 s in place
# of 22 s for the Release suite).
test_jobs=$((2 * jobs))

# Each part's output goes to its own log in build/logs (made afresh for
# every run); only the headings, the time and the last line are shown.
logs="$root/build/logs"
rm -rf "$logs"
mkdir -p "$logs"
parts=0
duration() {  # seconds
  if [ "$1" -ge 60 ]; then echo "$(($1 / 60)) min $(($1 % 60)) s"; else echo "$1 s"; fi
}

# Runs one part of the test run under a heading (set -e does not hold
# inside it: a function's steps are joined with &&), with a line every 15 s
# while it runs long (a build, a fuzz target), and its wall time. A part
# that fails ends the run: the end of its log (all of it in CI, where the
# log is not kept), then one line that names it.
part() {  # heading, then the command
  local heading=$1 start=$SECONDS status=0
  local log="$logs/$(echo "$heading" | tr '[:upper:]' '[:lower:]' | tr -cs 'a-z0-9' '-' | sed 's/-$//').log"
  shift
  echo "== $heading"
  (while sleep 15; do echo "   ... $heading: $((SECONDS - start)) s"; done) &
  local alive=$!
  "$@" >"$log" 2>&1 || status=$?
  kill "$alive" 2>/dev/null || true
  wait "$alive" 2>/dev/null || true
  echo "== $heading: $( [ $status -eq 0 ] && echo done || echo FAILED ) in $(duration $((SECONDS - start)))"
  parts=$((parts + 1))
  if [ $status -ne 0 ]; then
    if [ "${CI-}" = true ]; then
      echo "-- ${log#"$root/"}:"
      cat "$log"
    else
      echo "-- the end of ${log#"$root/"}:"
      tail -n 40 "$log"
    fi
    echo "FAILED: $heading (see ${log#"$root/"})"
    exit 1
  fi
}
finish() {
  echo "all $parts parts passed in $(duration "$SECONDS")"
  exit 0
}

part "packages" "$root/scripts/install_deps.sh"

# TOMRIX_TEST_TIME_SCALE stretches the tests' deadlines and time limits
# (tests/support/test_deadlines.h) for a suite that runs slowly; set from
# outside, it holds for every suite.
build_suite() {  # build directory, the suite's time scale, then CMake options
  local build="$root/build/$1" scale=$2
  shift 2
  TOMRIX_TEST_TIME_SCALE=$scale cmake -S "$root" -B "$build" -DTOMRIX_BUILD_TESTS=ON \
    -DTOMRIX_BUILD_BENCHMARK=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null &&
    cmake --build "$build" -j "$jobs" >/dev/null
}
test_suite() {  # build directory, the suite's time scale
  (cd "$root/build/$1" && TOMRIX_TEST_TIME_SCALE=$2 ctest --output-on-failure -j "$test_jobs" 2>&1 \
    | python3 "$root/scripts/ctest_lines.py" .)
}
run_suite() {  # name, build directory, the suite's time scale, then CMake options
  local name=$1 build=$2 scale=${TOMRIX_TEST_TIME_SCALE:-$3}
  shift 3
  part "$name: build" build_suite "$build" "$scale" "$@"
  part "$name: tests" test_suite "$build" "$scale"
}

run_suite "Release suite" test 1 -DCMAKE_BUILD_TYPE=Release
if $quick; then finish; fi
part "formatting" "$root/scripts/check_format.sh"
run_suite "sanitizer suite" sanitize 3 -DTOMRIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
part "arm64 under qemu" "$root/scripts/test_arm.sh" arm64 "$root/build/test"
part "armhf under qemu" "$root/scripts/test_arm.sh" armhf "$root/build/test"
part "Windows under wine" "$root/scripts/test_windows.sh"
part "fuzz targets" "$root/scripts/fuzz.sh" "$root/build/test"
finish
