#!/usr/bin/env bash
# Checks `cmake --install` under a prefix, then builds the Debian package, installs it into a scratch root with dpkg, runs
# the installed program on a station directory, and removes it again.
# Usage: check_package.sh BUILD_DIRECTORY
set -euo pipefail
build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tomrix-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for file in bin/tomrix share/man/man1/tomrix.1; do
  [ -f "$scratch/prefix/$file" ] || { echo "cmake --install lacks $file" >&2; exit 1; }
done

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
package=$(ls "$scratch"/out/tomrix_*.deb)

root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_in_root=(dpkg --root="$root" --log=/dev/null --force-not-root --force-depends
              --force-script-chrootless)
# The scratch root has no libc package, so dpkg's dependency warnings are
# expected; they are shown only when the install fails.
"${dpkg_in_root[@]}" -i "$package" >/dev/null 2>"$scratch/dpkg.log" || { cat "$scratch/dpkg.log" >&2; exit 1; }

for file in usr/bin/tomrix usr/share/man/man1/tomrix.1; do
  [ -f "$root/$file" ] || { echo "package lacks /$file" >&2; exit 1; }
done
groff -ww -man -z "$root/usr/share/man/man1/tomrix.1"

station="$scratch/station"
"$build/make_demo_station" "$station"
output=$(cd "$station" && printf 'q' | "$root/usr/bin/tomrix")
grep -q '<C>ontinued: 0' <<<"$output" || { echo "installed tomrix showed no summary" >&2; exit 1; }

# One version everywhere: the installed page's title line and the program's.
page_version=$(sed -n '1s/^\.TH TOMRIX 1 [^ ]* "TOMRIX \([^"]*\)".*/\1/p' "$root/usr/share/man/man1/tomrix.1")
title_version=$(grep -o 'PACSAT Files [^[:space:]]*' <<<"$output" | cut -d' ' -f3)
[ -n "$page_version" ] && [ "$page_version" = "$title_version" ] ||
  { echo "version: manual page '$page_version', title line '$title_version'" >&2; exit 1; }

"${dpkg_in_root[@]}" -r tomrix >/dev/null
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
[ -z "$left" ] || { echo "left after removal: $left" >&2; exit 1; }
echo "package $(basename "$package"): installed, ran, removed"
