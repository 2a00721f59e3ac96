#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (and AddressSanitizer, UBSan) in a tree of
# their own and runs each over its corpus in tests/fuzz/corpus/: without an argument a fixed
# number of runs from a fixed seed (the same each time: about a minute for the packet, ten seconds for setup.ini); with SECONDS,
# that long from a seed of its own. Longer, by hand: scripts/fuzz.sh 3600. What breaks is kept
# in build-fuzz/tests/fuzz-found/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-0}"
dir="${BUILD_DIR:-build-fuzz}"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRESMON_BUILD_UI=OFF -DTRESMON_FUZZ=ON -DTRESMON_FUZZ_SECONDS="$seconds" \
    -DTRESMON_WARNINGS_AS_ERRORS=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target fuzz_packet fuzz_ini
(cd "$dir" && ctest --output-on-failure -L fuzz --timeout $((seconds + 300)))
