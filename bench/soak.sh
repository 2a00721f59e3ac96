#!/usr/bin/env bash
# Runs the program for a while with a list that keeps its watchdog busy: EXITING listed scripts
# that end at once (started again at every pass) and MISSING listed paths that do not exist,
# and prints every minute its resident memory, its open descriptors and the starts made.
# Not part of the tests. Usage: bench/soak.sh [minutes]   (default 10; EXITING=50 MISSING=500)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
exiting=${EXITING:-50}
missing=${MISSING:-500}
BUILD_DIR=build-release BUILD_TYPE=Release scripts/build.sh tresmon >/dev/null

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
cp build-release/tresmon "$work/tresmon"
mkdir "$work/programas"
list=""
for i in $(seq 1 "$exiting"); do
    printf '#!/bin/sh\necho %s >> %s/starts.log\n' "$i" "$work" >"$work/programas/sai$i.sh"
    chmod +x "$work/programas/sai$i.sh"
    list+="${list:+|}$work/programas/sai$i.sh"
done
for i in $(seq 1 "$missing"); do list+="${list:+|}$work/faltando/programa$i"; done
printf '[EXECUTAVEL]\r\nCAMINHOS=%s\r\n' "$list" >"$work/setup.ini"
touch "$work/starts.log"

display=$((300 + RANDOM % 300))
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
pids+=($!)
sleep 2
DISPLAY=":$display" XDG_RUNTIME_DIR="$work" "$work/tresmon" 2>/dev/null &
pid=$!
pids+=("$pid")

echo "$exiting exiting programs, $missing missing paths; a pass every 30 s"
printf '%6s %5s %10s %6s %8s %10s\n' minute pass rss_kB fds starts starts/pass
before=0
for minute in $(seq 1 "$minutes"); do
    sleep 60
    [ -d "/proc/$pid" ] || { echo "the program ended" >&2; exit 1; }
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    fds=$(ls "/proc/$pid/fd" | wc -l)
    starts=$(wc -l <"$work/starts.log")
    printf '%6d %5d %10d %6d %8d %10s\n' "$minute" $((minute * 2)) "$rss" "$fds" "$starts" \
        "$(awk -v a="$starts" -v b="$before" 'BEGIN {printf "%.1f", (a - b) / 2}')"
    before=$starts
done
# Each program started once a pass: the counts per program, lowest and highest.
sort "$work/starts.log" | uniq -c | awk 'NR == 1 {lo = hi = $1} {if ($1 < lo) lo = $1; if ($1 > hi) hi = $1}
    END {printf "starts per program over %d passes: lowest %d, highest %d\n", '"$minutes"' * 2, lo, hi}'
