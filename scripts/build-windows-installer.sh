#!/usr/bin/env bash
# Builds the desk's installer, build-windows-app/tresmon-setup-<version>.exe, from the deploy
# folder that scripts/build-windows-program.sh lays out, with NSIS (installer/tresmon.nsi).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-windows-app
deploy=$dir/deploy
if [ ! -f "$deploy/tresmon.exe" ]; then
    echo "No Windows program: scripts/build-windows-program.sh builds it." >&2
    exit 1
fi
version=$(sed -n 's/^project(tresmon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The uninstaller removes exactly the files the installer put there, by name, and then their
# folders when empty: the desk's data files beside them stay.
list=$PWD/$dir/installer-files.nsh
{
    (cd "$deploy" && find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|^|  Delete "$INSTDIR\\|; s|$|"|')
    (cd "$deploy" && find . -mindepth 1 -type d | sort -r |
        sed 's|^\./||; s|/|\\|g; s|^|  RMDir "$INSTDIR\\|; s|$|"|')
} >"$list"
out=$PWD/$dir/tresmon-setup-$version.exe
makensis -V2 -DVERSION="$version" -DDEPLOY="$PWD/$deploy" -DOUTFILE="$out" -DFILELIST="$list" \
    -DICON="$PWD/app/tresmon.ico" installer/tresmon.nsi
echo "Installer: $dir/tresmon-setup-$version.exe, $(du -h "$out" | cut -f1)"
