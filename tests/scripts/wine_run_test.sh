#!/usr/bin/env bash
# The Windows tests' wine runner starts a program again only when wine gave
# status 1 having written nothing, and only once; everything else, and
# what the program wrote, passes through as it came.
# Usage: wine_run_test.sh [ROOT]   (default: the tree above this script)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A stand-in for wine: its Nth start does what the Nth word of BEHAVIOUR
# says, a status followed by what it writes (- nothing, o a line on standard
# output, e a line on standard error).
cat >"$work/fake_wine" <<'FAKE'
#!/usr/bin/env bash
echo started >>"$STARTS"
read -r -a words <<<"$BEHAVIOUR"
word=${words[$(($(wc -l <"$STARTS") - 1))]}
case ${word:1} in
  o) echo "out $*" ;;
  e) echo "err $*" >&2 ;;
esac
exit "${word:0:1}"
FAKE
chmod +x "$work/fake_wine"

# behaviour|status|starts|standard output
cases=(
  '1- 0o|0|2|out prog.exe --x'
  '1- 1-|1|2|'
  '1o 0o|1|1|out prog.exe --x'
  '1e 0o|1|1|'
  '2- 0o|2|1|'
  '0o|0|1|out prog.exe --x'
)
for row in "${cases[@]}"; do
  IFS='|' read -r behaviour status starts output <<<"$row"
  rm -f "$work/starts"
  got_status=0
  got_output=$(STARTS="$work/starts" BEHAVIOUR="$behaviour" \
    "$root/scripts/wine_run.sh" "$work/fake_wine" prog.exe --x 2>"$work/errors") || got_status=$?
  got_starts=$(wc -l <"$work/starts")
  if [ "$got_status" != "$status" ] || [ "$got_starts" != "$starts" ] || [ "$got_output" != "$output" ]; then
    echo "FAIL: '$behaviour': status $got_status, $got_starts start(s), output '$got_output';" \
      "wanted $status, $starts, '$output'" >&2
    failed=1
  fi
  if [[ $behaviour == *e* ]] && ! grep -qx 'err prog.exe --x' "$work/errors"; then
    echo "FAIL: '$behaviour': standard error not passed on" >&2
    failed=1
  fi
  noted=$(grep -c '^wine ended the run itself' "$work/errors" || true)
  if [ "$noted" != "$((starts - 1))" ]; then
    echo "FAIL: '$behaviour': $noted note(s) of a second start for $starts start(s)" >&2
    failed=1
  fi
done
exit $failed
