#!/usr/bin/env bash
# The Windows build has no packaged pugixml: this fetches the source of the very version Debian
# packages here (that of libpugixml-dev) with apt, which verifies it, into a cache folder
# outside the tree, and prints that folder. Fetched once; later runs only print it.
set -euo pipefail
version=$(dpkg-query -W -f='${Version}' libpugixml-dev)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tresmon/pugixml-$version"
if [ ! -f "$cache/src/pugixml.cpp" ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    # apt needs a source entry for this machine's own suite.
    if ! apt-get source --print-uris -qq "pugixml=$version" >/dev/null 2>&1; then
        . /etc/os-release
        $SUDO tee /etc/apt/sources.list.d/tresmon-deb-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
        $SUDO apt-get update -qq >&2
    fi
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    chmod 755 "$work"
    (cd "$work" && apt-get source -qq "pugixml=$version" >&2)
    mkdir -p "$(dirname "$cache")"
    rm -rf "$cache"
    mv "$work"/pugixml-*/ "$cache"
fi
echo "$cache"
