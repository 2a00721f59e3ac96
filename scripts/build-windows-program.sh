#!/usr/bin/env bash
# Cross-builds the whole program for Windows, tresmon.exe, against the Qt that
# scripts/build-windows-qt.sh builds once, and lays out its deploy folder the way windeployqt
# would: build-windows-app/deploy/ (the executable, Qt's libraries, the platform and style
# plugins, Qt's Brazilian Portuguese texts, the compiler's runtime), ready to copy to the desk.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-windows-app
qt=$(scripts/build-windows-qt.sh)
pugixml=$(scripts/fetch-pugixml-source.sh)
"$qt/bin/qt-cmake" -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRESMON_BUILD_TESTS=OFF -DTRESMON_WARNINGS_AS_ERRORS=ON \
    -DTRESMON_PUGIXML_SOURCE="$pugixml" -DTRESMON_QT_TRANSLATIONS=/usr/share/qt6/translations \
    -DCMAKE_INSTALL_PREFIX="$PWD/$dir/deploy" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
rm -rf "$dir/deploy"
cmake --install "$dir" >/dev/null
find "$dir/deploy" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip {} +
echo "Windows: $dir/deploy, $(du -sh "$dir/deploy" | cut -f1)"
