#!/usr/bin/env bash
# The layer check refuses in the core what reads the process's state, and
# lets pass what only looks like it: each line below is added to a copy of
# src/core in turn, and the check must answer as the table says.
# Usage: check_layers_test.sh [ROOT]   (default: the tree above this script)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# refused|allowed, then the line added to a core file
cases=(
  'refused|#include <cwchar>'
  'refused|#include <clocale>'
  'refused|#include <locale>'
  'refused|#include <ctime>'
  'refused|#include <cstdio>'
  'refused|#include <cstdlib>'
  'refused|#include <cctype>'
  'refused|#include <random>'
  'refused|#include <sstream>'
  'refused|#include <filesystem>'
  'refused|long now() { return std::time(nullptr); }'
  'refused|long now() { return time(0); }'
  'refused|const char* home() { return std::getenv("HOME"); }'
  'refused|void start() { setlocale(LC_ALL, ""); }'
  'refused|std::locale the_locale;'
  'refused|int last_error() { return errno; }'
  'refused|auto now() { return std::chrono::system_clock::now(); }'
  'refused|auto now() { return std::chrono::steady_clock::now(); }'
  'refused|unsigned seed() { std::random_device device; return device(); }'
  'refused|int roll() { return std::rand(); }'
  'refused|std::size_t length(const char* s, std::mbstate_t* m) { return std::mbrtowc(nullptr, s, 4, m); }'
  'allowed|#include <chrono>'
  'allowed|std::string format_record_time_again(std::uint32_t seconds);'
  'allowed|int runtime(int seconds);'
  'allowed|// reads no locale: the C library would call setlocale( or getenv( here'
  'allowed|int errno_free = 0;'
)

for row in "${cases[@]}"; do
  want=${row%%|*}
  line=${row#*|}
  rm -rf "$work/src"
  cp -r "$root/src" "$work/src"
  printf '%s\n' "$line" >>"$work/src/core/pg_dir.cpp"
  if bash "$root/scripts/check_layers.sh" "$work/src" >/dev/null 2>&1; then got=allowed; else got=refused; fi
  if [ "$got" != "$want" ]; then
    echo "check_layers.sh: $got, should be $want: $line" >&2
    failed=1
  fi
done
# And the tree itself passes.
bash "$root/scripts/check_layers.sh" "$root/src" || failed=1
exit $failed
