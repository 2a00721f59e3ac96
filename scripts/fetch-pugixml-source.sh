#!/usr/bin/env bash
# The Windows build has no packaged pugixml: this fetches the source of the very version Debian
# packages here (that of libpugixml-dev) with apt, which verifies it, into a cache folder
# outside the tree, and prints that folder. Fetched once; later runs only print it.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(dpkg-query -W -f='${Version}' libpugixml-dev)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tresmon/pugixml-$version"
if [ ! -f "$cache/src/pugixml.cpp" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    scripts/fetch-deb-source.sh pugixml "$version" "$work"
    (cd "$work" && dpkg-source -x --no-check ./*.dsc unpacked >/dev/null)
    mkdir -p "$(dirname "$cache")"
    rm -rf "$cache"
    mv "$work/unpacked" "$cache"
fi
echo "$cache"
