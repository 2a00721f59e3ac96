#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Linux build's (CTest), the
# Windows build's logic (cross-compiled, under Wine), and the whole Windows program under Wine
# (its end-to-end cases, which the Linux build's CTest drives).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Every include points down the layers.
scripts/check-includes.sh
# Every deliberate fault of the list still finds its text.
scripts/mutate.py --check
scripts/build.sh
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 300 -LE wine_end_to_end)
# The fuzz targets, built with clang, a few seconds each over their corpus.
scripts/fuzz.sh
# The Windows build's logic and back end, under Wine.
scripts/test-windows.sh
# The whole Windows program and its deploy folder; its end-to-end cases under Wine.
scripts/build-windows-program.sh
# The desk's installer, which the Wine cases install, upgrade and remove.
scripts/build-windows-installer.sh
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 300 -L wine_end_to_end \
    --no-tests=error)
