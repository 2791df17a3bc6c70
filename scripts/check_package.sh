#!/usr/bin/env bash
# Checks `cmake --install` under a prefix, then builds the Debian package,
# checks it with lintian, installs it into a scratch root with dpkg, reads its
# manual page with man, runs the installed program on a station directory,
# and removes it again.
# Usage: check_package.sh RELEASE_BUILD_DIRECTORY
set -euo pipefail
build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tomrix-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for file in bin/tomrix share/man/man1/tomrix.1.gz share/doc/tomrix/LICENSE; do
  [ -f "$scratch/prefix/$file" ] || fail "cmake --install lacks $file"
done
for file in share/doc/tomrix/copyright share/doc/tomrix/changelog.Debian.gz; do
  [ ! -e "$scratch/prefix/$file" ] || fail "cmake --install installs the Debian package's $file"
done

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
package=$(ls "$scratch"/out/tomrix_*.deb)

# Any error or warning fails; as root lintian also says that it should not
# run as root, which is no tag.
lintian --fail-on error,warning "$package" >"$scratch/lintian.log" 2>&1 &&
  ! grep -q '^[EW]: ' "$scratch/lintian.log" || { cat "$scratch/lintian.log" >&2; fail "lintian failed"; }

# dpkg-shlibdeps, not a list written by hand, gave the Depends line.
depends=$(dpkg-deb -f "$package" Depends)
grep -q 'libc6 (>= ' <<<"$depends" || fail "Depends lacks a computed libc6 version: '$depends'"

root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_in_root=(dpkg --root="$root" --log=/dev/null --force-not-root --force-depends
              --force-script-chrootless)
# The scratch root has no libc package, so dpkg's dependency warnings are
# expected; they are shown only when the install fails.
"${dpkg_in_root[@]}" -i "$package" >/dev/null 2>"$scratch/dpkg.log" || { cat "$scratch/dpkg.log" >&2; exit 1; }

for file in usr/bin/tomrix usr/share/man/man1/tomrix.1.gz usr/share/doc/tomrix/copyright \
            usr/share/doc/tomrix/changelog.Debian.gz; do
  [ -f "$root/$file" ] || fail "package lacks /$file"
done
page="$root/usr/share/man/man1/tomrix.1.gz"
gzip -dc "$page" | groff -ww -man -z
shown=$(man --manpath="$root/usr/share/man" tomrix 2>&1) || fail "man tomrix: $shown"
grep -q 'tomrix - review the partly received files' <<<"$shown" || fail "man tomrix showed: $shown"

station="$scratch/station"
"$build/make_demo_station" "$station"
output=$(cd "$station" && printf 'q' | "$root/usr/bin/tomrix")
grep -q '<C>ontinued: 0' <<<"$output" || fail "installed tomrix showed no summary"

# One version everywhere: the package's upstream version, the installed
# page's title line and the program's title line.
package_version=$(dpkg-deb -f "$package" Version)
page_version=$(gzip -dc "$page" | sed -n '1s/^\.TH TOMRIX 1 [^ ]* "TOMRIX \([^"]*\)".*/\1/p')
title_version=$(grep -o 'PACSAT Files [^[:space:]]*' <<<"$output" | cut -d' ' -f3)
[ -n "$page_version" ] && [ "${package_version%-*}" = "$page_version" ] &&
  [ "$page_version" = "$title_version" ] ||
  fail "version: package '$package_version', manual page '$page_version', title line '$title_version'"

"${dpkg_in_root[@]}" -r tomrix >/dev/null
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
[ -z "$left" ] || fail "left after removal: $left"
echo "package $(basename "$package"): lintian clean, installed, man page read, ran, removed"
