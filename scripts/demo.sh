#!/usr/bin/env bash
# Builds TOMRIX and runs it in a fresh demo station directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/demo"
"$root/scripts/install_deps.sh" --build-only

cmake -S "$root" -B "$build" -DTOMRIX_BUILD_TESTS=OFF -DTOMRIX_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null

station=$(mktemp -d "${TMPDIR:-/tmp}/tomrix-demo.XXXXXX")
"$build/make_demo_station" "$station"
cd "$station"
status=0
"$build/tomrix" || status=$?
printf '\n\nDemo station: %s (exit status %d)\n' "$station" "$status"
