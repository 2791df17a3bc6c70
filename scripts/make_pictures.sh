#!/usr/bin/env bash
# Draws docs/review-page.svg and docs/summary.svg anew from the real program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install_deps.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -DTOMRIX_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target tomrix screen_picture >/dev/null
"$build/tests/screen_picture" "$build/tomrix" "$root/docs"
echo "wrote $root/docs/review-page.svg and $root/docs/summary.svg"
