#!/usr/bin/env bash
# Checks that every test of a GoogleTest program is in exactly one of the
# groups that tests/CMakeLists.txt declares its tests in (each a gtest
# filter, one a line), so that none is left out of the runs its group's
# labels choose and none is declared twice.
# Usage: check_test_groups.sh TEST_PROGRAM FILTER_FILE
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 TEST_PROGRAM FILTER_FILE" >&2; exit 2; }
program=$1 filters=$2
listed() {  # the tests that one filter selects, as Suite.name
  "$program" --gtest_list_tests --gtest_filter="$1" | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'
}
all=$(listed '*' | sort)
grouped=$(while IFS= read -r filter; do [ -z "$filter" ] || listed "$filter"; done <"$filters" | sort)
twice=$(uniq -d <<<"$grouped")
missing=$(comm -23 <(echo "$all") <(uniq <<<"$grouped"))
[ -z "$twice" ] || echo "in more than one group: $twice" >&2
[ -z "$missing" ] || echo "in no group (declare them in tests/CMakeLists.txt): $missing" >&2
[ -n "$all" ] || echo "$program lists no test" >&2
[ -z "$twice" ] && [ -z "$missing" ] && [ -n "$all" ]
