#!/usr/bin/env bash
# Runs the Windows build's tests under wine, inside a virtual X display: wine's windows need one,
# even those of the offscreen platform. The wine prefix is made afresh once, before the tests
# start side by side (they would race for it), and its server ends with the run.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all
rm -rf "$WINEPREFIX"
/usr/lib/wine/wine64 wineboot --init
/usr/lib/wine/wineserver -w
# The pattern of the end-to-end runs' prefixes of their own (one per Windows user), taken while no
# server uses the prefix.
rm -rf "$WINEPREFIX-pattern"
cp -al "$WINEPREFIX" "$WINEPREFIX-pattern"
rm -f "$WINEPREFIX-pattern"/dosdevices/com*
status=0
ctest --preset windows -j "${1:-2}" || status=$?
/usr/lib/wine/wineserver -k || true
rm -rf "$WINEPREFIX-pattern"
exit "$status"
