#!/usr/bin/env bash
# Builds the Qt that the Windows program is linked with, once, into a cache folder outside the
# tree, and prints that folder. Debian packages no Qt for mingw-w64: this cross-compiles the
# source of the very qtbase Debian packages here (that of qt6-base-dev, whose host tools it
# uses), with its security fixes, with the mingw-w64 compilers. Only what a Widgets program
# needs is built: Core, Gui, Widgets, PrintSupport (the day's calls on paper or PDF), the Windows
# platform and style plugins, the WinMain entry.
# A later run prints the folder at once, unless the recipe (the Qt version, the options and
# targets below, the compiler settings) changed. About 20 minutes with 2 jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# Debian's source leaves out Wintab (hence no tablet events); Direct2D must stay, as the
# Windows plugin's font database needs it.
options=(-release -qt-host-path /usr
    -no-opengl -no-vulkan -nomake tests -nomake examples
    -no-feature-sql -no-feature-network -no-dbus -no-icu
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
    -no-feature-tabletevent)
targets=(Widgets PrintSupport QWindowsIntegrationPlugin QWindowsVistaStylePlugin EntryPointImplementation)
# What decides the result; a change of it builds anew. Bump the layout when the install
# step changes.
recipe=$(printf '%s\n' "$version" "${options[@]}" "${targets[@]}" "layout 3" |
         cat - cmake/mingw64-compilers.cmake | sha256sum | cut -c1-16)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tresmon"
prefix="$cache/qt6-win-$version"
if [ -f "$prefix/recipe" ] && [ "$(cat "$prefix/recipe")" = "$recipe" ]; then
    echo "$prefix"
    exit 0
fi

echo "Qt $version para Windows: compilando uma vez em $prefix (cerca de 20 minutos)..." >&2
work="$cache/qt6-win-build"
rm -rf "$work" "$prefix"
mkdir -p "$work/download"
scripts/fetch-deb-source.sh qt6-base "$version" "$work/download"
tar -xf "$work"/download/qt6-base_*.orig.tar.* -C "$work"
tar -xf "$work"/download/qt6-base_*.debian.tar.* -C "$work"
source=$(echo "$work"/qtbase-everywhere-src-*)
# The security fixes of Debian's patch series; its Debian-specific patches concern Debian's
# own packaging and are left out.
while read -r patch; do
    patch -d "$source" -p1 -s <"$work/debian/patches/$patch"
done < <(grep -E '^cve-' "$work/debian/patches/series")

# The compiler settings are copied beside the result: Qt's CMake files name them, and the
# source tree this runs from may be gone when the program is built.
mkdir -p "$prefix"
cp cmake/mingw64-compilers.cmake "$prefix/mingw64-compilers.cmake"
mkdir -p "$work/build"
cd "$work/build"
log="$work/build.log"
fail() {
    tail -n 40 "$log" >&2
    echo "Falha ao compilar o Qt para Windows; registro completo em $log" >&2
    exit 1
}
"$source/configure" -prefix "$prefix" "${options[@]}" -- \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw64-compilers.cmake" >"$log" 2>&1 || fail
cmake --build . --parallel "$(nproc)" --target "${targets[@]}" >>"$log" 2>&1 || fail
# A whole install wants the modules that were not built: only the folders of what was built
# install, each its own part.
for folder in . src/corelib src/gui src/widgets src/printsupport src/entrypoint \
              src/3rdparty/{freetype,harfbuzz-ng,libpng,pcre2,zlib} \
              src/plugins/platforms/windows src/plugins/styles/windowsvista; do
    cmake -DCMAKE_INSTALL_LOCAL_ONLY=1 -P "$folder/cmake_install.cmake" >>"$log" 2>&1 || fail
done
[ -f "$prefix/bin/Qt6Widgets.dll" ] && [ -f "$prefix/bin/Qt6PrintSupport.dll" ] && [ -f "$prefix/plugins/platforms/qwindows.dll" ] || fail
cd /
rm -rf "$work"
echo "$recipe" >"$prefix/recipe"
echo "$prefix"
