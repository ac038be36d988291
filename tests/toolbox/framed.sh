#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a test program on the X display that xvfb-run made, under a window manager, so its
# windows get real frames: framed.sh <program> [arguments]. The program starts once the
# window manager is up (it runs the --startup command then); windows mapped before would
# stay unframed.
ready=$(mktemp -u)
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
tries=0
while [ ! -e "$ready" ] && [ "$tries" -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
rm -f "$ready"
# The X keyboard library hands strndup a buffer without a terminator, which is allowed but
# which the address sanitizer's strict string checks take for an overflow.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"
