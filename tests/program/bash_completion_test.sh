#!/usr/bin/env bash
# Completes a table of command lines with tomrix's bash completion, as bash
# does on Tab: bash-completion loaded, the completion file sourced, the
# function that `complete -p tomrix` names called with COMP_WORDS (split at
# = as readline splits them), COMP_CWORD, COMP_LINE and COMP_POINT, and
# COMPREPLY compared, sorted, with what the line should offer.
# Usage: bash_completion_test.sh COMPLETION_FILE
set -uo pipefail
[ $# -eq 1 ] || { echo "usage: $0 COMPLETION_FILE" >&2; exit 2; }
completion=$1
bash_completion=/usr/share/bash-completion/bash_completion
[ -f "$bash_completion" ] || { echo "$bash_completion is missing (package bash-completion)" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tomrix-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The station: hole lists in both letter cases, one whose name has a space,
# one with a quote, one that begins with -, and what is no hole list: a
# name longer than 8.3, a hidden one, a symbolic link, a directory, act
# files; beside it another station, and directories to offer after -C.
station=$scratch/station
mkdir -p "$station/sub dir" "$station/subway" "$station/DIRHOL.HOL" "$scratch/other"
for name in 1A2F.HOL 1A2F.ACT 00ab.hol "A B.HOL" "it's.HOL" -X.HOL LONGNAME9.HOL .HIDDEN.HOL \
            subfile PG.DIR; do
  : >"$station/$name"
done
ln -s 1A2F.HOL "$station/LINK.HOL"
: >"$scratch/other/77.HOL"
all_lists='-X.HOL|00ab.hol|1A2F.HOL|A\ B.HOL|it\'\''s.HOL'

# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=/dev/null
source "$completion"
function=$(complete -p tomrix 2>/dev/null | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$function" ] || { echo "$completion registers no completion function for tomrix" >&2; exit 1; }

failures=0
# check DESCRIPTION EXPECTED WORD...: the last WORD is the one being
# completed; EXPECTED is COMPREPLY sorted, joined by |.
check() {
  local description=$1 expected=$2 word got
  shift 2
  local line="$*"
  COMP_WORDS=()
  for word in "$@"; do
    # Readline breaks words at =, which stays a word of its own.
    while [[ $word == *=* ]]; do
      [[ -n ${word%%=*} ]] && COMP_WORDS+=("${word%%=*}")
      COMP_WORDS+=("=")
      word=${word#*=}
    done
    [[ -n $word || ${COMP_WORDS[-1]-} != "=" ]] && COMP_WORDS+=("$word")
  done
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  "$function" tomrix "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd'|')
  if [[ $got != "$expected" ]]; then
    echo "FAIL $description: '$line' offered '$got', not '$expected'"
    failures=$((failures + 1))
  fi
}

cd "$station" || exit 1
HOME=$scratch

check "long options, = where they take a value" '--delete|--directory=|--dry-run' tomrix --d
check "every option and --" \
  '--|--delete|--directory=|--dry-run|--fake-out|--format=|--help|--list|--older-than=|--quiet|--version|-C|-h|-n|-q' tomrix -
check "an abbreviation offers what it may become" '--fake-out|--format=' tomrix --f
check "--quiet from its start" '--quiet' tomrix --fake-out --q
check "--quiet, abbreviated, takes no value: -- before the names" '--' tomrix --fake-out --qu ''
check "hole lists after --quiet abbreviated, then --" "$all_lists" tomrix --qui --delete -- ''
check "an ambiguous abbreviation is no option" '' tomrix --f ''
check "--format's values after =" 'json|text|tsv' tomrix --list --format=
check "--format's values, begun" 'text|tsv' tomrix --list --format=t
check "--format's values, abbreviated and as the next word" 'text|tsv' tomrix --list --form t
check "no value offered for the days" '' tomrix --delete --older-than=
check "directories after -C, not files" 'sub dir|subway' tomrix -C su
check "directories after --directory=" 'sub dir|subway' tomrix --directory=su
check "directories after an abbreviation" 'sub dir|subway' tomrix --dir su
check "directories after -C bundled" 'sub dir|subway' tomrix --fake-out -nC su
check "-- before the names" '--' tomrix --delete ''
check "-- in place of a name begun before --" '--' tomrix --fake-out 1A
check "options and -- itself before --" \
  '--|--delete|--directory=|--dry-run|--fake-out|--format=|--help|--list|--older-than=|--quiet|--version' \
  tomrix --fake-out --
check "the hole lists after --, each quoted" "$all_lists" tomrix --delete -- ''
check "hole lists after names" "$all_lists" tomrix --fake-out -- 1A2F.HOL ''
check "a name with a space comes back quoted" 'A\ B.HOL' tomrix --delete -- A
check "a name begun with its space escaped" 'A\ B.HOL' tomrix --delete -- 'A\ '
check "a name begun in quotes" 'A\ B.HOL' tomrix --delete -- '"A B'
check "after --, a name that begins with -" '-X.HOL' tomrix --delete -- -
check "names in either letter case" '00ab.hol' tomrix --fake-out -- 00
check "the station -C names, relative" '77.HOL' tomrix --fake-out -C ../other -- ''
check "the station -C names, before the action" '77.HOL' tomrix -C ../other --del -- ''
check "the station --directory= names, quoted" '77.HOL' tomrix "--directory='../other'" --fake -- ''
check "the station -C names, with ~" '77.HOL' tomrix -C '~/other' --delete -- ''
check "the station of -C attached" '77.HOL' tomrix -C.. -Cother --delete -- ''
check "each -C entered in turn" "$all_lists" tomrix -C ../other -C ../station --delete -- ''
check "an absolute -C" '77.HOL' tomrix -C "$scratch/other" --delete -- ''
check "-C's own value is never taken for --" '' tomrix -C -- --list ''
check "no names without an action" '' tomrix --list -- ''
check "nothing after -- alone" '' tomrix -- ''
check "nothing where the review takes no argument" '' tomrix ''

if [ "$failures" -ne 0 ]; then
  echo "$failures command lines completed wrongly" >&2
  exit 1
fi
echo "all command lines completed as expected"
