#!/usr/bin/env bash
# Installs what building and testing tresmon needs on Debian 12. Safe to run again.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev qt6-multimedia-dev qt6-translations-l10n
    libpugixml-dev libgtest-dev libgmock-dev googletest dpkg-dev
    xvfb xauth fonts-roboto fonts-roboto-unhinted trayer xdotool libx11-dev locales libfaketime poppler-utils
    g++-mingw-w64-x86-64-posix wine64 nsis
    clang libclang-rt-14-dev
    python3
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The regional-format tests read real locales: Brazilian, and a US one to tell them apart.
wanted=()
for l in pt_BR en_US; do
    locale -a 2>/dev/null | grep -qix "$l.utf8" || wanted+=("$l")
done
if ((${#wanted[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    for l in "${wanted[@]}"; do
        $SUDO sed -i "s/^# *\($l.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    done
    $SUDO locale-gen >/dev/null
fi
