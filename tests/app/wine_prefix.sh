#!/usr/bin/env bash
# Prepares the Wine prefix that each Windows end-to-end case copies: made once per test run,
# its programs open on a Windows desktop of Wine's own ("tresmon", 1024x768), with its
# taskbar and notification area, as they would on the desk's computer.
# Usage: wine_prefix.sh FOLDER
set -euo pipefail
prefix=$1
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb-run -a bash -c '
    wine=/usr/lib/wine/wine64
    $wine wineboot -i >/dev/null 2>&1
    $wine reg add "HKCU\\Software\\Wine\\Explorer" /v Desktop /d tresmon /f >/dev/null 2>&1
    $wine reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v tresmon /d 1024x768 /f >/dev/null 2>&1
    /usr/lib/wine/wineserver -w'
grep -q '"Desktop"="tresmon"' "$prefix/user.reg"
echo "Wine prefix ready: $prefix"
