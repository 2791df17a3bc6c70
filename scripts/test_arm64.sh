#!/usr/bin/env bash
# Builds TOMRIX for 64-bit ARM Linux with the cross toolchain
# (cmake/aarch64-linux-gnu.cmake) and tests it under qemu-user, every
# program started through qemu-aarch64 explicitly: the unit tests, through
# ctest, then the tests that drive the program through pipes, run by the
# native build NATIVE_BUILD on the arm64 tomrix. The pseudo-terminal screen
# tests, the manual page and the package are checked natively only.
# JOBS sets how many compilers and tests run at once (default: nproc).
# Usage: test_arm64.sh NATIVE_BUILD   (a native build with the tests, such
# as build/test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 NATIVE_BUILD" >&2; exit 2; }
native=$(cd "$1" && pwd)
jobs=${JOBS:-$(nproc)}
# Programs under qemu run several times slower: the tests' deadlines stretch
# (tests/support/test_deadlines.h) unless set from outside.
export TOMRIX_TEST_TIME_SCALE=${TOMRIX_TEST_TIME_SCALE:-3}
"$root/scripts/install_deps.sh" g++-aarch64-linux-gnu qemu-user googletest
start=$SECONDS

build="$root/build/arm64"
cmake -S "$root" -B "$build" --toolchain "$root/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTOMRIX_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
# ELF machine 183 (0xb7): AArch64. A native binary here would test nothing new.
machine=$(od -An -tx1 -j18 -N2 "$build/tomrix" | tr -d ' \n')
if [ "$machine" != b700 ]; then
  echo "$build/tomrix is not an AArch64 program (ELF machine bytes $machine)" >&2
  exit 1
fi
built=$SECONDS

(cd "$build" && ctest --output-on-failure -j "$jobs")
unit=$SECONDS

launcher=$(cat "$build/program_launcher")
# Pipe-driven suites only. PG.DIR's read error is left out: the program
# with the failing read is the native build's, never substituted.
suites='file_actions.*:no_data_loss.*:*split_keys_through_a_pipe.*:long_key_input.*:*terminal_sent_through_a_pipe.*'
suites+='-file_actions.pg_dir_read_error_ends_with_status_1'
drive() {  # the program to stand in for tomrix, then the gtest filter
  TOMRIX_TEST_PROGRAM=$1 TOMRIX_TEST_LAUNCHER=$launcher \
    timeout 1200 "$native/tests/tomrix_program_tests" --gtest_filter="$2"
}
# The stand-in must really be used: with one that does not exist, a test
# that passes natively fails.
if drive "$build/missing/tomrix" file_actions.no_hole_list_ends_with_status_1 >/dev/null 2>&1; then
  echo "tomrix_program_tests ignored TOMRIX_TEST_PROGRAM: it tested the native program" >&2
  exit 1
fi
drive "$build/tomrix" "$suites"
driven=$SECONDS

echo "arm64: built in $((built - start)) s, unit tests $((unit - built)) s," \
  "tests driving the program $((driven - unit)) s"
