#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed tree: every file in its place, the desktop files valid, the libraries found
# through their relative RPATHs, and QS_Toolbox usable from a C program through pkg-config and
# through CMake's find_package.
# Usage: check_layout.sh <prefix> <consumer source dir> <scratch dir> [C flags of the build]
set -uo pipefail
prefix=$1 consumer=$2 scratch=$3 build_cflags=${4:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

app_id=org.hourbook.Hourbook
for f in bin/Hourbook lib/hourbook/libhbplatform.so lib/hourbook/libhbcharts.so \
         lib/libQS_Toolbox.so.1.0.0 \
         include/QS_Toolbox.h lib/pkgconfig/QS_Toolbox.pc \
         lib/cmake/QS_Toolbox/QS_ToolboxConfig.cmake \
         lib/cmake/QS_Toolbox/QS_ToolboxConfigVersion.cmake share/hourbook/Hourbook.uir \
         share/hourbook/holidays_kr.tsv \
         share/applications/$app_id.desktop share/icons/hicolor/scalable/apps/$app_id.svg \
         share/metainfo/$app_id.metainfo.xml share/doc/hourbook/copyright \
         share/doc/hourbook/changelog.gz share/man/man1/Hourbook.1.gz; do
    [ -f "$prefix/$f" ] || fail "missing $f"
done
[ "$(readlink "$prefix/lib/libQS_Toolbox.so.1")" = libQS_Toolbox.so.1.0.0 ] || fail "libQS_Toolbox.so.1 link"
[ "$(readlink "$prefix/lib/libQS_Toolbox.so")" = libQS_Toolbox.so.1 ] || fail "libQS_Toolbox.so link"
# Nothing of the program's own lies in the shared library folder, nothing but it in bin.
others=$(ls "$prefix/bin" | grep -vx -e Hourbook -e hourbook-summary)
[ -z "$others" ] || fail "bin holds: $others"
[ ! -e "$prefix/lib/libhbplatform.so" ] || fail "the private platform is in lib/"
[ ! -e "$prefix/bin/Hourbook.uir" ] || fail "the resource file is beside the program"

dynamic() { readelf -d "$1" | sed -n "s/.*($2).*\[\(.*\)\]/\1/p" | paste -sd' '; }
[ "$(dynamic "$prefix/lib/libQS_Toolbox.so.1.0.0" SONAME)" = libQS_Toolbox.so.1 ] ||
    fail "soname: $(dynamic "$prefix/lib/libQS_Toolbox.so.1.0.0" SONAME)"
[ "$(dynamic "$prefix/lib/libQS_Toolbox.so.1.0.0" RUNPATH)" = '$ORIGIN/hourbook' ] ||
    fail "toolbox runpath: $(dynamic "$prefix/lib/libQS_Toolbox.so.1.0.0" RUNPATH)"
[ "$(dynamic "$prefix/bin/Hourbook" RUNPATH)" = '$ORIGIN/../lib/hourbook:$ORIGIN/../lib' ] ||
    fail "program runpath: $(dynamic "$prefix/bin/Hourbook" RUNPATH)"
# Every library the program needs is found without help from the environment.
libraries=$(env -u LD_LIBRARY_PATH ldd "$prefix/bin/Hourbook")
! grep 'not found' <<<"$libraries" || fail "unresolved libraries"
grep -q "libhbplatform.so => $prefix/bin/../lib/hourbook/libhbplatform.so" <<<"$libraries" ||
    fail "the program does not load the installed platform"
# Qt Charts comes with the chart plugin when a chart is first shown, never at start; nothing
# needs the network library at all.
for never in libQt6Charts libQt6Network libQt6OpenGL; do
    ! grep -q "$never" <<<"$libraries" || fail "the program loads $never at start"
done
! env -u LD_LIBRARY_PATH ldd "$prefix/lib/hourbook/libhbcharts.so" | grep 'not found' ||
    fail "unresolved libraries of the chart plugin"

desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
desktop=$prefix/share/applications/$app_id.desktop
for key in 'Name[ko]' 'Comment[ko]' 'Comment' 'Exec' 'Icon' 'StartupWMClass' 'Categories'; do
    awk -F= -v key="$key" '$1 == key { found = 1 } END { exit !found }' "$desktop" ||
        fail "desktop entry lacks $key"
done
grep -qx 'Exec=Hourbook' "$desktop" || fail "Exec"
grep -qx "Icon=$app_id" "$desktop" || fail "Icon"
grep -qx 'StartupWMClass=Hourbook' "$desktop" || fail "StartupWMClass"
meta=$prefix/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net --no-color "$meta" || fail "appstreamcli validate"
grep -q '<summary xml:lang="ko">' "$meta" || fail "no Korean summary"
grep -q '<p xml:lang="ko">' "$meta" || fail "no Korean description"
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" || fail "icon is not well-formed XML"

expected='title=QS - Demo hms=1:2:5 value=/srv/days'
rm -rf "$scratch" && mkdir -p "$scratch"
# Through pkg-config: compiled and linked by hand, run against the installed library.
flags=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags --libs QS_Toolbox) ||
    fail "pkg-config"
[ "$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --modversion QS_Toolbox)" = 1.0.0 ] ||
    fail "pkg-config version"
# shellcheck disable=SC2086
if cc -std=c99 -Wall -Werror $build_cflags -o "$scratch/by_pkgconfig" "$consumer/main.c" $flags; then
    out=$(LD_LIBRARY_PATH=$prefix/lib "$scratch/by_pkgconfig")
    [ "$out" = "$expected" ] || fail "pkg-config program printed: $out"
else
    fail "build through pkg-config"
fi
# Through find_package: the imported target carries the include folder and the library.
if cmake -S "$consumer" -B "$scratch/by_cmake" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$build_cflags" >/dev/null &&
    cmake --build "$scratch/by_cmake" >/dev/null; then
    out=$(LD_LIBRARY_PATH=$prefix/lib "$scratch/by_cmake/consumer")
    [ "$out" = "$expected" ] || fail "find_package program printed: $out"
else
    fail "build through find_package"
fi
[ "$failures" -eq 0 ] && echo "installed tree: all checks passed"
[ "$failures" -eq 0 ]
