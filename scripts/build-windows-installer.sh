#!/usr/bin/env bash
# Builds the desk's installer, build-windows-app/tresmon-setup-<version>.exe, from the deploy
# folder that scripts/build-windows-program.sh lays out, with NSIS (installer/tresmon.nsi).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-windows-app
# DEPLOY, VERSION and OUTFILE may name another build (the upgrade test's earlier one).
deploy="${DEPLOY:-$dir/deploy}"
if [ ! -f "$deploy/tresmon.exe" ]; then
    echo "No Windows program: scripts/build-windows-program.sh builds it." >&2
    exit 1
fi
deploy=$(realpath "$deploy")
version="${VERSION:-$(sed -n 's/^project(tresmon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)}"
# The list of the program's files that the install leaves beside them: the next install and the
# uninstaller remove exactly these, files first, then their folders (deepest first) when empty.
out=$(realpath -m "${OUTFILE:-$dir/tresmon-setup-$version.exe}")
work=$(dirname "$out")
list=$work/tresmon-arquivos.txt
{
    (cd "$deploy" && find . -type f | sort | sed 's|^\./||; s|/|\\|g')
    (cd "$deploy" && find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|$|\\|')
} | sed 's/$/\r/' >"$list"
uninstall=$work/uninstall.exe
makensis -V2 -DVERSION="$version" -DOUTFILE="$uninstall" -DICON="$PWD/app/tresmon.ico" \
    installer/uninstall.nsi
makensis -V2 -DVERSION="$version" -DDEPLOY="$deploy" -DOUTFILE="$out" -DFILELIST="$list" \
    -DUNINSTALL="$uninstall" -DICON="$PWD/app/tresmon.ico" installer/tresmon.nsi
echo "Installer: $out, $(du -h "$out" | cut -f1)"
