#!/usr/bin/env bash
# Downloads the Debian source package PACKAGE=VERSION (its .dsc and tarballs, checked by apt
# against the archive's signature) into FOLDER, without unpacking it.
# Usage: scripts/fetch-deb-source.sh PACKAGE VERSION FOLDER
# apt needs a deb-src entry: when the machine has none for the package, one is added for the
# time of the download, mirroring the machine's own Debian entries (same URIs, suites,
# components and keyring), and removed again afterwards.
set -euo pipefail
package=$1 version=$2 folder=$3
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

mkdir -p "$folder"

entry=/etc/apt/sources.list.d/tresmon-deb-src.sources
if ! apt-get source --print-uris -qq "$package=$version" >/dev/null 2>&1; then
    # Each deb822 stanza of a Debian archive, turned into its deb-src twin.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*debian/ {
             sub(/(^|\n)Types:[^\n]*/, "Types: deb-src"); sub(/^\n/, ""); print }' \
        /etc/apt/sources.list.d/*.sources 2>/dev/null >"$folder/deb-src.sources" || true
    # One-line entries of /etc/apt/sources.list, likewise.
    if [ -f /etc/apt/sources.list ]; then
        sed -nE 's/^deb (.*debian.*)$/deb-src \1/p' /etc/apt/sources.list >"$folder/deb-src.list"
    fi
    [ -s "$folder/deb-src.sources" ] || [ -s "$folder/deb-src.list" ] || {
        echo "Nenhuma entrada do arquivo Debian em /etc/apt: fonte de $package indisponível." >&2
        exit 1
    }
    cleanup() {
        $SUDO rm -f "$entry" "${entry%.sources}.list"
        $SUDO apt-get update -qq >&2 || true
    }
    trap cleanup EXIT
    [ -s "$folder/deb-src.sources" ] && $SUDO cp "$folder/deb-src.sources" "$entry"
    [ -s "$folder/deb-src.list" ] && $SUDO cp "$folder/deb-src.list" "${entry%.sources}.list"
    rm -f "$folder/deb-src.sources" "$folder/deb-src.list"
    $SUDO apt-get update -qq >&2
fi
# apt's unprivileged download user may not write here: the download runs as the caller.
(cd "$folder" && apt-get source --download-only -qq -o APT::Sandbox::User="$(id -un)" \
    "$package=$version" >&2)
