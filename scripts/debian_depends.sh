#!/usr/bin/env bash
# Prints the Depends line of a cross-built Debian package, as cpack needs it
# (cmake/cpack_checks.cmake runs this): for each library PROGRAM needs, the
# target's own package of it (libc6, never libc6-armhf-cross, and no :ARCH)
# with the lowest version that has every symbol version PROGRAM takes from
# it. dpkg-shlibdeps cannot do this: it would name the cross packages.
#
# A version node's version comes from a symbols file: the cross package's,
# where it ships one (libgcc-s1-ARCH-cross does), else that of the build
# machine's own package of the library (libc6, libstdc++6 ship none as
# cross packages). Debian gives a node the release that brought it, the
# same on every architecture that had the library by then. A node that
# neither file lists, one of the target's ABI alone (ARM EABI's
# CXXABI_ARM_1.3.3), takes the upstream version of the cross library that
# the program was built and tested with: never too low, if not the lowest.
# Usage: debian_depends.sh OBJDUMP PROGRAM LIBRARY_ROOT ARCH
#   OBJDUMP: the target's objdump; LIBRARY_ROOT: the cross toolchain's
#   /usr/TRIPLET; ARCH: the package's Debian architecture (arm64, armhf).
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 OBJDUMP PROGRAM LIBRARY_ROOT ARCH" >&2; exit 2; }
objdump=$1 program=$2 library_root=$3 arch=$4
fail() { echo "$*" >&2; exit 1; }

headers=$("$objdump" -p "$program") || fail "$objdump cannot read $program"
needed=$(awk '$1 == "NEEDED" { print $2 }' <<<"$headers")
# "LIBRARY NODE" for every version node PROGRAM needs.
nodes=$(awk '/^Version References:/ { within = 1; next }
             within && !/^ / { within = 0 }
             within && $1 == "required" { library = $3; sub(/:$/, "", library); next }
             within && $1 ~ /^0x/ && NF == 4 { print library, $4 }' <<<"$headers")
[ -n "$needed" ] || fail "$program needs no shared library: not a dynamically linked program?"

# The version a symbols file gives NODE of LIBRARY (read on standard input).
node_version() {  # library, node
  awk -v library="$1" -v node="$2@$2" '
    /^[^ |*#]/ { within = ($1 == library); next }
    within && $1 == node { print $2; exit }'
}

declare -A lowest  # package -> the lowest version that has every node
for library in $needed; do
  path="$library_root/lib/$library"
  owner=$(dpkg-query -S "$path" 2>/dev/null | sed -n 's/^\([^:]*\): .*/\1/p' | head -n 1)
  package=${owner%-"$arch"-cross}
  [ -n "$owner" ] && [ "$package" != "$owner" ] ||
    fail "$program needs $library, but $path is not from a $arch cross package ('$owner')"
  symbols=$(dpkg-query --control-show "$owner" symbols 2>/dev/null ||
            dpkg-query --control-show "$package:$(dpkg --print-architecture)" symbols 2>/dev/null) ||
    fail "no symbols file for $library: neither $owner nor the build machine's $package ships one"
  version=${lowest[$package]-0}
  for node in $(awk -v library="$library" '$1 == library { print $2 }' <<<"$nodes"); do
    found=$(node_version "$library" "$node" <<<"$symbols")
    # The C library names each node for the release that brought it, as
    # its symbols file gives it: the target's dynamic loader
    # (ld-linux-armhf.so.3, which holds the stack protector's guard there)
    # is in no symbols file of the build machine, whose loader has another
    # name.
    if [ -z "$found" ] && [ "$package" = libc6 ] && [[ $node =~ ^GLIBC_([0-9]+(\.[0-9]+)+)$ ]]; then
      found=${BASH_REMATCH[1]}
    fi
    if [ -z "$found" ]; then
      cross_version=$(dpkg-query -W -f='${Version}' "$owner")
      found=${cross_version%-*}
      echo "$library's $node is in no symbols file here: $package (>= $found), the version of $owner" >&2
    fi
    if dpkg --compare-versions "$found" gt "$version"; then version=$found; fi
  done
  lowest[$package]=$version
done

for package in $(printf '%s\n' "${!lowest[@]}" | sort); do
  version=${lowest[$package]}
  if [ "$version" = 0 ]; then echo "$package"; else echo "$package (>= $version)"; fi
done | paste -sd, - | sed 's/,/, /g'
