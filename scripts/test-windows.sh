#!/usr/bin/env bash
# Cross-builds the Qt-free logic (pugixml from Debian's source) and the Windows back end with
# mingw-w64 and runs their tests (the "logic" label of the one test list) under Wine, headless.
# Fails unless tests really ran.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-windows
pugixml=$(scripts/fetch-pugixml-source.sh)
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DTRESMON_BUILD_UI=OFF -DTRESMON_WARNINGS_AS_ERRORS=ON \
    -DTRESMON_PUGIXML_SOURCE="$pugixml" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

prefix=$(mktemp -d)
trap 'WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One Wine server for every test, persistent from before the prefix is made: a server that
# wineboot started ends a few seconds after it, and a test starting in that moment failed at
# once with no output. The single-instance marker is a window, so Wine needs a display for it.
xvfb-run -a bash -c "/usr/lib/wine/wineserver -p; /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    ctest --test-dir '$dir' -L logic --no-tests=error --output-on-failure --parallel $(nproc)"
cases=$(grep -hEo '^\[  PASSED  \] [0-9]+' "$dir/Testing/Temporary/LastTest.log" | awk '{s += $4} END {print s + 0}')
skipped=$(grep -hEo '^\[  SKIPPED \] [0-9]+' "$dir/Testing/Temporary/LastTest.log" | awk '{s += $4} END {print s + 0}')
echo "wine: $cases test cases passed, $skipped skipped"
((cases > 0))
