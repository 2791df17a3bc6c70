#!/usr/bin/env bash
# Installs the Debian packages that building and testing TOMRIX need, when
# they are missing, and any packages named as arguments. With --build-only,
# only what building the program needs. Needs root (or sudo) only when
# something is missing.
set -euo pipefail

needed=(cmake g++ make)
if [ "${1-}" = --build-only ]; then
  shift
else
  needed+=(pkg-config libgtest-dev libvterm-dev groff-base dpkg-dev lintian man-db python3)
  # What tests use beside the program: tmux (pastes into a real pane),
  # strace (holding a run at a chosen call), e2fsprogs (chattr), devscripts
  # (hardening-check on the package), locales (localedef), systemd
  # (systemd-analyze on the units), bash-completion and clang-format (the
  # tree's layout, checked with Debian 12's version 14).
  needed+=(tmux strace e2fsprogs devscripts locales systemd bash-completion clang-format)
fi
needed+=("$@")
missing=()
for package in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "Missing packages (${missing[*]}) and no way to install them as root." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q >/dev/null
"${as_root[@]}" apt-get install -y -q "${missing[@]}" >/dev/null
