#!/usr/bin/env bash
# Builds TOMRIX for Windows (x86-64) with MinGW-w64 and tests it under wine:
# the unit tests built for Windows (ctest in build/windows), then the Linux
# tests that drive the program on pipes and on a pseudo-terminal, driving
# tomrix.exe. Checks the zip package and that tomrix.exe needs no DLL beyond
# the system's. Needs the Linux test build, build/test (scripts/test.sh makes
# it first and then calls this). JOBS as for test.sh;
# TOMRIX_PROPERTY_SESSIONS (200 unless set) for the no-data-loss property.
# Usage: test_windows.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
# Wine starts each program slowly: the tests' deadlines stretch
# (tests/support/test_deadlines.h) unless set from outside.
export TOMRIX_TEST_TIME_SCALE=${TOMRIX_TEST_TIME_SCALE:-4}
start=$SECONDS
"$root/scripts/install_deps.sh" g++-mingw-w64-x86-64 wine wine64 googletest
linux_tests="$root/build/test/tests/tomrix_program_tests"
[ -x "$linux_tests" ] || { echo "$linux_tests is missing: run scripts/test.sh" >&2; exit 1; }

build="$root/build/windows"
if [ ! -e "$build/wine-prefix/system.reg" ]; then
  echo "Making the wine prefix. Its line 'failed to open L\"C:\\\\windows\\\\syswow64\\\\rundll32.exe\": c0000135'" \
    "is harmless: this wine has no 32-bit part, which TOMRIX does not need."
fi
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTOMRIX_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

# The prefix the build made. One wine server for the whole run: a server
# started afresh for each program can be going away just as the next
# program connects to it. Wine starts its services with the first program;
# started here, they hold no test's output open (ctest would wait for them).
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all
wineserver -w
wineserver -p
trap 'wineserver -k' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1

(cd "$build" && ctest --output-on-failure -j "$jobs" 2>&1 | python3 "$root/scripts/ctest_lines.py" .)

# The suites labelled wine where tests/CMakeLists.txt declares them (which
# says why some are left out); the no-data-loss property, labelled
# property too, runs on its own.
labelled() { "$root/scripts/labelled_tests.py" "$root/build/test" tomrix_program_tests "$@"; }
property_tests=$(labelled -L '^wine$' -L '^property$')
rest_tests=$(labelled -L '^wine$' -LE '^property$')
logs=$(mktemp -d "${TMPDIR:-/tmp}/tomrix-windows.XXXXXX")
trap 'wineserver -k; rm -rf "$logs"' EXIT
drive() {  # log name, then the gtest filter
  TOMRIX_TEST_PROGRAM="$build/tomrix.exe" TOMRIX_TEST_LAUNCHER=wine TOMRIX_TEST_PLATFORM=windows \
    TOMRIX_PROPERTY_SESSIONS=${TOMRIX_PROPERTY_SESSIONS:-200} \
    "$linux_tests" --gtest_filter="$2" >"$logs/$1" 2>&1
}
# Tests that fail are run once more only for what is wine's own: under
# load its loader now and then exits with status 1 before the program has
# started, and its server ends a program with SIGKILL (replays of the
# no-data-loss seeds showed the whole tally, then SIGKILL). The test support
# notes each such end (tests/support/program_under_test.h); only when every
# failed test had one does scripts/wine_reruns.py name them, and only they
# run again. A RETRIED: line and the first run's log say so. Any other
# failure stands, and so does one that comes again.
drive_with_retry() {  # log name, then the gtest filter
  drive "$1" "$2" && return 0
  local again
  again=$(python3 "$root/scripts/wine_reruns.py" "$logs/$1") || return 1
  echo "RETRIED: Windows tests ($1): $again failed in a run that wine ended itself." \
    "The first run's log:" >&2
  cat "$logs/$1" >&2
  drive "$1" "$again"
}
failed=0
drive_with_retry property "$property_tests" || failed=1
drive_with_retry rest "$rest_tests" || failed=1
cat "$logs/property" "$logs/rest"
[ $failed -eq 0 ] || { echo "Windows tests driven from Linux: FAILED" >&2; exit 1; }

# The zip: tomrix.exe, README (with what it links to) and LICENSE; and no
# DLL but Windows' own.
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(echo "$build"/tomrix-*-windows-x86_64.zip)
listing=$(cd "$build" && cmake -E tar tf "$zip")
for file in tomrix.exe README.md LICENSE; do
  grep -qx "$(basename "$zip" .zip)/$file" <<<"$listing" || { echo "$zip lacks $file" >&2; exit 1; }
done
dlls=$(x86_64-w64-mingw32-objdump -p "$build/tomrix.exe" | sed -n 's/^\s*DLL Name: //p')
for dll in $dlls; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
    *) echo "tomrix.exe needs $dll, which Windows does not have" >&2; exit 1 ;;
  esac
done
# The size a user gets is that of the stripped tomrix.exe inside the zip,
# not of the build's own (which keeps its symbols).
unpacked="$logs/zip"
mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
zipped_exe="$unpacked/$(basename "$zip" .zip)/tomrix.exe"
python3 "$root/scripts/check_links.py" "$unpacked/$(basename "$zip" .zip)/README.md" ||
  { echo "$zip: the README links to what the zip does not hold" >&2; exit 1; }
echo "Windows: tomrix.exe in the zip is $(stat -c %s "$zipped_exe") bytes, stripped" \
  "(the zip $(stat -c %s "$zip") bytes; needs only $(echo $dlls)); tests took $((SECONDS - start)) s"
