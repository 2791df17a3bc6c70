#!/usr/bin/env bash
# Checks that every C++ file of the tree is as .clang-format lays it out.
# Formatting differs between clang-format's versions: the tree is kept in
# Debian 12's, version 14 (package clang-format).
# Usage: check_format.sh [--fix]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
needed=14
formatter=${CLANG_FORMAT:-}
if [ -z "$formatter" ]; then
  for candidate in clang-format-$needed clang-format; do
    if command -v "$candidate" >/dev/null; then formatter=$candidate; break; fi
  done
fi
[ -n "$formatter" ] || { echo "check_format.sh: clang-format $needed is needed (Debian 12's clang-format package)" >&2; exit 1; }
version=$("$formatter" --version)
case "$version" in
  *"version $needed."*) ;;
  *) echo "check_format.sh: clang-format $needed is needed, found: $version" >&2; exit 1 ;;
esac
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else  # a copy without git's index
  mapfile -t files < <(find src tests tools bench \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
if [ "${1-}" = --fix ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
if ! report=$("$formatter" --dry-run -Werror "${files[@]}" 2>&1); then
  printf '%s\n' "$report" | head -40 || true
  echo "check_format.sh: the files above are not as .clang-format lays them out (scripts/check_format.sh --fix)" >&2
  exit 1
fi
echo "all ${#files[@]} C++ files formatted"
