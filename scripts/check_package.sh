#!/usr/bin/env bash
# Checks `cmake --install` under a prefix (the README's links among what it
# installs, the systemd user units and the bash completion), then builds the
# Debian package, checks it with lintian, its architecture, its stripped
# program, its Depends, its units and its completion, installs it into a
# scratch root with dpkg, reads its manual page with man, runs the installed
# program on a station directory, and removes it again. A cross build's
# package (ARCH: arm64, armhf) is installed with --force-architecture, and
# its program run through the build's program_launcher (qemu) on a station
# that NATIVE_BUILD's maker makes.
# Usage: check_package.sh RELEASE_BUILD_DIRECTORY [ARCH NATIVE_BUILD]
set -euo pipefail
case $# in
  1) build=$1 arch=$(dpkg --print-architecture) launcher=() station_maker="$1/make_demo_station" ;;
  3) build=$1 arch=$2 station_maker="$3/make_demo_station"
     read -ra launcher <"$build/program_launcher" ;;
  *) echo "usage: $0 RELEASE_BUILD_DIRECTORY [ARCH NATIVE_BUILD]" >&2; exit 2 ;;
esac
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tomrix-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
units="lib/systemd/user/tomrix@.service lib/systemd/user/tomrix@.timer"
completion=share/bash-completion/completions/tomrix
for file in bin/tomrix share/man/man1/tomrix.1.gz share/doc/tomrix/LICENSE $units $completion; do
  [ -f "$scratch/prefix/$file" ] || fail "cmake --install lacks $file"
done
# The README's links lead to what was installed beside it.
python3 "$(dirname "$0")/check_links.py" "$scratch/prefix/share/doc/tomrix/README.md" ||
  fail "cmake --install: the README links to what is not installed"
# The service runs the program installed beside it.
grep -qx "ExecStart=$scratch/prefix/bin/tomrix .*" "$scratch/prefix/lib/systemd/user/tomrix@.service" ||
  fail "the installed service does not run $scratch/prefix/bin/tomrix"
for file in share/doc/tomrix/copyright share/doc/tomrix/changelog.Debian.gz; do
  [ ! -e "$scratch/prefix/$file" ] || fail "cmake --install installs the Debian package's $file"
done

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
package=$(ls "$scratch"/out/tomrix_*.deb)

# Any error or warning fails, and so does a hardening tag of any level
# (-I shows the informational ones); as root lintian also says that it
# should not run as root, which is no tag.
lintian -I --fail-on error,warning "$package" >"$scratch/lintian.log" 2>&1 &&
  ! grep -q '^[EW]: ' "$scratch/lintian.log" && ! grep -q '^[EWIP]: .*hardening-' "$scratch/lintian.log" ||
  { cat "$scratch/lintian.log" >&2; fail "lintian failed"; }

[ "$(dpkg-deb -f "$package" Architecture)" = "$arch" ] ||
  fail "$package is for $(dpkg-deb -f "$package" Architecture), not $arch"
packaged="$scratch/packaged"
dpkg-deb -x "$package" "$packaged"
# Machine as the build's program, stripped by a strip that knows it.
machine_of() { readelf -h "$1" | sed -n 's/^ *Machine: *//p'; }
[ "$(machine_of "$packaged/usr/bin/tomrix")" = "$(machine_of "$build/tomrix")" ] ||
  fail "the packaged tomrix is for $(machine_of "$packaged/usr/bin/tomrix")"
! readelf -S --wide "$packaged/usr/bin/tomrix" | grep -q '\.symtab' || fail "the packaged tomrix is not stripped"
# Built as Debian builds its own packages (cmake/hardening.cmake). glibc's
# start files carry no control-flow marks, so the program cannot have them
# all, and that check is left out.
hardening-check --nocfprotection "$packaged/usr/bin/tomrix" >"$scratch/hardening.log" 2>&1 ||
  { cat "$scratch/hardening.log" >&2; fail "hardening-check failed"; }

# The libraries' own packages, each with the version its newest symbol
# version needs: a Pi installs exactly these. The C library's version is
# its newest GLIBC_ node's number, read here from the packaged program.
depends=$(dpkg-deb -f "$package" Depends)
names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends" | sort | paste -sd' ')
[ "$names" = "libc6 libgcc-s1 libstdc++6" ] || fail "Depends names other packages: '$depends'"
grep -Eqx '([a-z0-9+.-]+ \(>= [0-9][0-9.~]*\)(, )?)+' <<<"$depends" ||
  fail "Depends lacks a version, or has an :arch: '$depends'"
newest_glibc=$(readelf -V --wide "$packaged/usr/bin/tomrix" |
  sed -n 's/.*Name: GLIBC_\([0-9.]*\) .*/\1/p' | sort -V | tail -n 1)
grep -q "libc6 (>= $newest_glibc)" <<<"$depends" ||
  fail "Depends has not the libc6 that GLIBC_$newest_glibc needs: '$depends'"

# The completion needs bash-completion's functions to load.
recommends=$(dpkg-deb -f "$package" Recommends)
[ "$recommends" = "bash-completion" ] || fail "Recommends is '$recommends', not bash-completion"

root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_in_root=(dpkg --root="$root" --log=/dev/null --force-not-root --force-depends
              --force-script-chrootless)
[ ${#launcher[@]} -eq 0 ] || dpkg_in_root+=(--force-architecture)  # a cross build's package
# The scratch root has no libc package, so dpkg's dependency warnings are
# expected; they are shown only when the install fails.
"${dpkg_in_root[@]}" -i "$package" >/dev/null 2>"$scratch/dpkg.log" || { cat "$scratch/dpkg.log" >&2; exit 1; }

for file in usr/bin/tomrix usr/share/man/man1/tomrix.1.gz usr/share/doc/tomrix/copyright \
            usr/share/doc/tomrix/changelog.Debian.gz usr/$completion; do
  [ -f "$root/$file" ] || fail "package lacks /$file"
done
python3 "$(dirname "$0")/check_links.py" "$root/usr/share/doc/tomrix/README.md" ||
  fail "the package's README links to what it does not hold"
# The package's units are the install's, running /usr/bin/tomrix (which
# systemd-analyze cannot check here: it is not installed on this machine).
for unit in $units; do
  [ -f "$root/usr/$unit" ] || fail "package lacks /usr/$unit"
  sed "s|^ExecStart=$scratch/prefix/bin/tomrix |ExecStart=/usr/bin/tomrix |" "$scratch/prefix/$unit" |
    cmp -s - "$root/usr/$unit" || fail "the package's /usr/$unit is not the install's for /usr/bin/tomrix"
done
cmp -s "$scratch/prefix/$completion" "$root/usr/$completion" ||
  fail "the package's completion differs from the install's"
page="$root/usr/share/man/man1/tomrix.1.gz"
gzip -dc "$page" | groff -ww -man -z
shown=$(man --manpath="$root/usr/share/man" tomrix 2>&1) || fail "man tomrix: $shown"
grep -q 'tomrix - review the partly received files' <<<"$shown" || fail "man tomrix showed: $shown"

station="$scratch/station"
"$station_maker" "$station"
run_installed() { "${launcher[@]}" "$root/usr/bin/tomrix" "$@"; }
# One page continued, then Q: a station that looks empty shows no tally.
output=$(cd "$station" && printf 'cq' | run_installed)
grep -q '<C>ontinued: 1' <<<"$output" || fail "installed tomrix reviewed no page: $output"

# One version everywhere: the package's upstream version, the installed
# page's title line, the program's title line and its --version's first
# line.
package_version=$(dpkg-deb -f "$package" Version)
page_version=$(gzip -dc "$page" | sed -n '1s/^\.TH TOMRIX 1 [^ ]* "TOMRIX \([^"]*\)".*/\1/p')
title_version=$(grep -o 'PACSAT Files [^[:space:]]*' <<<"$output" | cut -d' ' -f3)
version_text=$(run_installed --version)
version_line=${version_text%%$'\n'*}
[ -n "$page_version" ] && [ "${package_version%-*}" = "$page_version" ] &&
  [ "$page_version" = "$title_version" ] && [ "$version_line" = "tomrix $page_version" ] ||
  fail "version: package '$package_version', manual page '$page_version'," \
    "title line '$title_version', --version '$version_line'"

"${dpkg_in_root[@]}" -r tomrix >/dev/null
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
[ -z "$left" ] || fail "left after removal: $left"
echo "package $(basename "$package"): lintian clean, installed, man page read, ran, removed"
