#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages as CPack builds them: their metadata, their dependencies (computed from
# the binaries, plus the Korean font and Qt's translations), their files, and lintian's verdict.
# Usage: check_deb.sh <build dir> <scratch dir> <1 when the build has the script seam>
set -uo pipefail
build=$1 scratch=$2 seams=${3:-0}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$scratch" && mkdir -p "$scratch"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
main=$scratch/hourbook_${version}_${arch}.deb
dev=$scratch/libqs-toolbox-dev_${version}_${arch}.deb
for deb in "$main" "$dev"; do
    [ -f "$deb" ] || { ls "$scratch"; fail "no $(basename "$deb")"; }
done
[ "$failures" -eq 0 ] || exit 1

field() { dpkg-deb --field "$1" "$2"; }
dpkg-deb --info "$main"
[ "$(field "$main" Package)" = hourbook ] || fail "package name"
[ "$(field "$main" Version)" = "$version" ] || fail "version"
[ "$(field "$main" Architecture)" = "$arch" ] || fail "architecture"
grep -q '<.*@.*>' <<<"$(field "$main" Maintainer)" || fail "maintainer"
[ -n "$(field "$main" Description | sed -n 2p)" ] || fail "no long description"
depends=$(field "$main" Depends)
# From the binaries (shlibdeps): the C and C++ run times and the Qt libraries used, Qt Charts
# through the chart plugin; nothing uses Qt's network library.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6; do
    grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
! grep -qxF libqt6network6 <<<"$names" || fail "Depends names Qt's network library: $depends"
for extra in 'fonts-nanum | fonts-noto-cjk' qt6-translations-l10n qt6-qpa-plugins; do
    grep -qF "$extra" <<<"$depends" || fail "Depends lacks $extra: $depends"
done
# The private platform is the package's own and no dependency.
! grep -q hbplatform <<<"$depends" || fail "Depends names the private platform"
# Listed whole first: grep -q stopping early would break tar's pipe, which pipefail reports.
control_files=$(dpkg-deb --ctrl-tarfile "$main" | tar -t)
grep -qx './shlibs' <<<"$control_files" || fail "no shlibs for libQS_Toolbox"

contents=$(dpkg-deb --contents "$main")
echo "$contents"
for path in ./usr/bin/Hourbook ./usr/lib/hourbook/libhbplatform.so ./usr/lib/hourbook/libhbcharts.so \
            ./usr/lib/libQS_Toolbox.so.1.0.0 ./usr/lib/libQS_Toolbox.so.1 \
            ./usr/share/hourbook/Hourbook.uir ./usr/share/hourbook/holidays_kr.tsv \
            ./usr/share/applications/org.hourbook.Hourbook.desktop \
            ./usr/share/icons/hicolor/scalable/apps/org.hourbook.Hourbook.svg \
            ./usr/share/metainfo/org.hourbook.Hourbook.metainfo.xml \
            ./usr/share/doc/hourbook/copyright ./usr/share/doc/hourbook/changelog.gz \
            ./usr/share/man/man1/Hourbook.1.gz; do
    grep -Eq " $path( ->|$)" <<<"$contents" || fail "hourbook lacks $path"
done
# The licence the project is published under, in Debian's machine-readable form.
copyright=$(dpkg-deb --fsys-tarfile "$main" | tar -xO ./usr/share/doc/hourbook/copyright)
grep -qx 'License: Expat' <<<"$copyright" || fail "the copyright file does not name the MIT licence"
metainfo=$(dpkg-deb --fsys-tarfile "$main" |
    tar -xO ./usr/share/metainfo/org.hourbook.Hourbook.metainfo.xml)
grep -qF '<project_license>MIT</project_license>' <<<"$metainfo" ||
    fail "the catalogue entry names no project licence"
for path in ./usr/include/QS_Toolbox.h ./usr/lib/libQS_Toolbox.so; do
    ! grep -Eq " $path( ->|$)" <<<"$contents" || fail "hourbook holds development file $path"
done

dpkg-deb --info "$dev"
[ "$(field "$dev" Package)" = libqs-toolbox-dev ] || fail "dev package name"
grep -qF "hourbook (= $version)" <<<"$(field "$dev" Depends)" || fail "dev Depends: $(field "$dev" Depends)"
dev_contents=$(dpkg-deb --contents "$dev")
echo "$dev_contents"
for path in ./usr/include/QS_Toolbox.h ./usr/lib/libQS_Toolbox.so \
            ./usr/lib/pkgconfig/QS_Toolbox.pc ./usr/lib/cmake/QS_Toolbox/QS_ToolboxConfig.cmake \
            ./usr/share/doc/libqs-toolbox-dev/copyright; do
    grep -Eq " $path( ->|$)" <<<"$dev_contents" || fail "libqs-toolbox-dev lacks $path"
done

# The packaged program, unpacked as dpkg would lay it out, starts, finds its libraries and its
# resource file in the package's own places, and ends when told to.
if [ "$seams" = 1 ]; then
    root=$scratch/root
    dpkg-deb -x "$main" "$root"
    mkdir -p "$scratch/home"
    printf 'close 2\n' >"$scratch/start.script"
    if ! env HOME="$scratch/home" XDG_RUNTIME_DIR= XDG_DATA_HOME= XDG_CONFIG_HOME= \
            QT_QPA_PLATFORM=offscreen UIPLATFORM_SCRIPT="$scratch/start.script" \
            UIPLATFORM_LOG="$scratch/start.log" UIPLATFORM_INSTANCE_KEY="hourbook-deb-$$" \
            timeout 60 "$root/usr/bin/Hourbook"; then
        fail "the packaged program did not end normally"
    fi
    grep -q '^script.start' "$scratch/start.log" || fail "the packaged program showed no panel"
    [ -f "$scratch/home/.config/hourbook/Hourbook.ini" ] ||
        fail "the packaged program kept no settings in the user's folder"
fi

if command -v lintian >/dev/null; then
    # Errors fail; warnings and notes are shown.
    lintian --fail-on error --tag-display-limit 0 "$main" "$dev" || fail "lintian reports errors"
else
    echo "lintian is not installed: not run"
fi

[ "$failures" -eq 0 ] && echo "Debian packages: all checks passed"
[ "$failures" -eq 0 ]
