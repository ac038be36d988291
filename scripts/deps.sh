#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, on Debian 12, whatever building and running Hourbook needs ("run") or building and
# testing it needs ("test") and is not installed yet. Safe to run again: it installs nothing
# that is already there.
set -euo pipefail

run_pkgs=(build-essential cmake ninja-build qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
          libgl-dev libx11-dev fonts-nanum fonts-nanum-coding qt6-wayland libxss-dev)
test_pkgs=("${run_pkgs[@]}" libgtest-dev googletest clang libclang-rt-14-dev xvfb xauth
           desktop-file-utils appstream lintian dpkg-dev file pkg-config libxml2-utils
           ibus ibus-hangul dbus-x11 xdotool openbox dbus-daemon trayer dunst weston python3-dbusmock
           x11-utils libglib2.0-bin syncthing strace)

case "${1:-run}" in
    run) wanted=("${run_pkgs[@]}") ;;
    test) wanted=("${test_pkgs[@]}") ;;
    *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || status=
    [ "$status" = 'install ok installed' ] || missing+=("$p")
done
((${#missing[@]})) || exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}"
