#!/usr/bin/env bash
# Checks that the include lines keep the layers one way (the build's
# libraries keep the same rule for the links): src/ holds only the three
# layers' folders; a core file includes only the C++ standard library's
# headers and core/ headers (no header of the system, the platform or the
# program); a platform file no program/ header; and every include of the
# project's own names its folder.
# Usage: check_layers.sh [SRC]   (default: the src/ beside this script)
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
failed=0
complain() {  # what is wrong, then the offending lines (file:line:text)
  local what=$1 lines=$2
  [ -z "$lines" ] && return 0
  echo "$what:" >&2
  echo "$lines" >&2
  failed=1
}

folders=$(find "$src" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')
[ "$folders" = "core platform program " ] ||
  complain "src/ holds more or less than core, platform and program" "$folders"

includes() {  # the include lines of the files under one folder of src/
  find "$src/$1" -type f -exec grep -HnE '^\s*#\s*include' {} + || true
}
# The standard library's headers are named without a suffix or a folder;
# the system's (<unistd.h>, <sys/stat.h>, <windows.h>) are not.
complain "src/core includes what is not the standard library's or the core's" \
  "$(includes core | grep -vE '#\s*include\s*(<[a-z_0-9]+>|"core/[a-z_0-9]+\.h")' || true)"
complain "src/platform includes the program's headers" \
  "$(includes platform | grep -E '#\s*include\s*"program/' || true)"
complain "an include of the project's own does not name its layer's folder" \
  "$(for layer in core platform program; do includes $layer; done |
      grep -E '#\s*include\s*"' | grep -vE '"(core|platform|program)/[a-z_0-9]+\.h"' || true)"
exit $failed
