#!/usr/bin/env bash
# Builds TOMRIX and runs it in a demo station directory, made afresh on each
# run in the same place (build/demo/station), so that old ones do not pile
# up. The station's path is said at the end, also after Ctrl-C.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/demo"
station="$build/station"
"$root/scripts/install_deps.sh" --build-only

echo "Building TOMRIX in $build (10 to 20 seconds the first time, a few after)..."
cmake -S "$root" -B "$build" -DTOMRIX_BUILD_TESTS=OFF -DTOMRIX_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null

rm -rf "$station"
"$build/make_demo_station" "$station"
cd "$station"
# Ctrl-C ends TOMRIX; this shell goes on to say where the station is.
trap : INT
status=0
"$build/tomrix" || status=$?
trap - INT
printf '\n\nDemo station: %s (exit status %d)\n' "$station" "$status"
echo 'Try there: ../tomrix --list; ../tomrix --fake-out --older-than=30 --dry-run'
