#!/usr/bin/env bash
# Runs a Windows test program under wine, as the Windows build's ctest and
# its test listing do. Under load wine's loader now and then exits with
# status 1 before the program has started, having written nothing; a test
# program always writes first (GoogleTest's banner, or the listing), so
# such a run, and only such a run, is started once more, with a note on
# standard error. What the program writes is passed on when it ends:
# standard output, then standard error.
# Usage: wine_run.sh WINE PROGRAM [ARGUMENT...]
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 WINE PROGRAM [ARGUMENT...]" >&2; exit 2; }
output=$(mktemp) && errors=$(mktemp) || exit 1
trap 'rm -f "$output" "$errors"' EXIT
"$@" >"$output" 2>"$errors"
status=$?
if [ $status -eq 1 ] && [ ! -s "$output" ] && [ ! -s "$errors" ]; then
  echo "wine ended the run itself: status 1 before the program wrote anything; started once more" >&2
  "$@" >"$output" 2>"$errors"
  status=$?
fi
cat "$output"
cat "$errors" >&2
exit $status
