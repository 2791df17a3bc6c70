#!/usr/bin/env bash
# Builds TOMRIX for ARM Linux, ARCH arm64 (64-bit) or armhf (32-bit, hard
# float), with its cross toolchain (cmake/TRIPLET.cmake) in build/ARCH and
# tests it under qemu-user, every program started through qemu explicitly:
# the unit tests, through ctest, then the tests that drive the program
# through pipes, run by the native build NATIVE_BUILD on the ARM tomrix,
# then the Debian package (scripts/check_package.sh), whose program runs
# under qemu too. The pseudo-terminal screen tests and the manual page's
# rendering are checked natively only.
# JOBS sets how many compilers and tests run at once (default: nproc).
# Usage: test_arm.sh ARCH NATIVE_BUILD   (a native build with the tests,
# such as build/test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: $0 arm64|armhf NATIVE_BUILD"
[ $# -eq 2 ] || { echo "$usage" >&2; exit 2; }
arch=$1
# The GNU triplet (the toolchain file's and the compiler package's name)
# and the ELF machine bytes, little-endian: 183 (0xb7) is AArch64, 40
# (0x28) is ARM. A native binary here would test nothing new.
case $arch in
  arm64) triplet=aarch64-linux-gnu machine=b700 ;;
  armhf) triplet=arm-linux-gnueabihf machine=2800 ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
native=$(cd "$2" && pwd)
jobs=${JOBS:-$(nproc)}
# Programs under qemu run several times slower: the tests' deadlines stretch
# (tests/support/test_deadlines.h) unless set from outside.
export TOMRIX_TEST_TIME_SCALE=${TOMRIX_TEST_TIME_SCALE:-3}
"$root/scripts/install_deps.sh" "g++-$triplet" qemu-user googletest
start=$SECONDS

build="$root/build/$arch"
cmake -S "$root" -B "$build" --toolchain "$root/cmake/$triplet.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTOMRIX_BUILD_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
built_machine=$(od -An -tx1 -j18 -N2 "$build/tomrix" | tr -d ' \n')
if [ "$built_machine" != "$machine" ]; then
  echo "$build/tomrix is not an $arch program (ELF machine bytes $built_machine)" >&2
  exit 1
fi
built=$SECONDS

(cd "$build" && ctest --output-on-failure -j "$jobs" 2>&1 | python3 "$root/scripts/ctest_lines.py" .)
unit=$SECONDS

launcher=$(cat "$build/program_launcher")
# The suites labelled qemu where tests/CMakeLists.txt declares them: those
# that drive the program through pipes.
suites=$("$root/scripts/labelled_tests.py" "$native" tomrix_program_tests -L '^qemu$')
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

"$root/scripts/check_package.sh" "$build" "$arch" "$native"
packaged=$SECONDS

echo "$arch: built in $((built - start)) s, unit tests $((unit - built)) s," \
  "tests driving the program $((driven - unit)) s, package $((packaged - driven)) s"
