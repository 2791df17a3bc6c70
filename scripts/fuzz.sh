#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan and UBSan and runs each
# for FUZZ_SECONDS (default 60), from a seed corpus made from the demo
# station. Fails on any finding.
# Usage: fuzz.sh BUILD_DIRECTORY_WITH_make_demo_station
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
main_build=$1
seconds=${FUZZ_SECONDS:-60}
"$root/scripts/install_deps.sh" clang libclang-rt-14-dev

build="$root/build/fuzz"
CXX=clang++ cmake -S "$root/tests/fuzz" -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null

corpus="$build/corpus"
station=$(mktemp -d "${TMPDIR:-/tmp}/tomrix-seeds.XXXXXX")
trap 'rm -rf "$station"' EXIT
"$main_build/make_demo_station" "$station"
mkdir -p "$corpus"/{fuzz_hole_list,fuzz_directory,fuzz_keys_and_names}
for hole in "$station"/*.HOL; do
  # Four bytes of directory length (5120), then the hole list.
  { printf '\x00\x14\x00\x00'; cat "$hole"; } >"$corpus/fuzz_hole_list/$(basename "$hole")"
done
cp "$station/PG.DIR" "$corpus/fuzz_directory/demo"
i=0
# Keys whole and split: as key bytes, and read as pieces with pauses (a
# header byte: length in the low five bits, pause in the high three).
for seed in 1A2F.HOL 12G4.hol '0x1F.HOL' 'XYZ.HOL' 'c' 'D' '\x1b[D' '\x1bOF' '\x1b[1;5C' \
            '\x1b[[D' '\x1bd' '\x1b[15~' '\xc3\xa4q' '\x1b\x1b[A' '\x9bD' '\x9b1;5D' \
            '\xc2\x9bD' '\x8fF' '\xc2\x8fQ' '\x1b\x9bD' '\xe2\x94c' \
            '\x01\x1b\x42[D' '\x02\x1b[\xc2D' '\x01\x1b\xa1[D' '\x01\x9b\xe1D' '\x03\x1b[1\x3f;5D' \
            '\x1b]11;rgb:ffff/ffff/ffff\x1b\\d' '\x1bP1+r636f6c73=3830\x1b\\c' '\x9dCDF\x9c' \
            '\xc2\x9dD\xc5\x9cF\xc2\x9c' '\x1b[M D*' '\x1b[M \xc3\x80D' '\x1b[200~cdf\x1b[201~d' '\x1bO2Q'; do
  printf "$seed" >"$corpus/fuzz_keys_and_names/seed$((i++))"
done

for target in fuzz_hole_list fuzz_directory fuzz_keys_and_names; do
  log="$build/$target.log"
  if ! (cd "$build" && "./$target" -max_total_time="$seconds" -print_final_stats=1 \
          "$corpus/$target" >"$log" 2>&1); then
    tail -40 "$log" >&2
    echo "$target: FINDING (see $log)" >&2
    exit 1
  fi
  runs=$(grep -o 'Done [0-9]* runs' "$log" | grep -o '[0-9]*')
  echo "$target: $runs executions in ${seconds}s, no findings"
done
