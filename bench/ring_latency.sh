#!/usr/bin/env bash
# How long after its minute begins a wake-up call's box is on the screen, on the real program:
# CALLS calls (20), one a minute from the first minute with room for the start, nobody
# answering (each box stays open, as on an unattended desk), on a virtual display with a
# notification area. Prints each call's delay, then the median and the largest, and the
# machine's load. The limit is 0: the box as the minute begins.
# Usage: bench/ring_latency.sh [path/to/tresmon]   (default build-release/tresmon)
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${1:-build-release/tresmon}"
calls="${CALLS:-20}"
work=$(mktemp -d)
desk=()
trap 'kill "${desk[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/run" "$work/desk"
cp "$exe" "$work/desk/tresmon"
# The sound module beside it, as an install leaves it.
cp "$(dirname "$exe")"/tresmon_sound.* "$work/desk/" 2>/dev/null || true

source bench/desk.sh
start_desk "$((600 + RANDOM % 300))"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The first call's minute: the next one, unless it begins within 20 s (the start's room).
first=$((($(date +%s) + 20) / 60 * 60 + 60))
{
    calls_file_head
    for ((i = 0; i < calls; i++)); do
        at=$((first + 60 * i))
        printf '<ROW DesCodigo="%d" DesData="%s" DesHora="%s:00000" DesApto="%d" DesPlaca="" DesObs="" DesStatus="0"/>' \
            $((i + 1)) "$(date -d "@$at" +%Y%m%d)" "$(date -d "@$at" +%H:%M)" $((101 + i))
    done
    printf '</ROWDATA></DATAPACKET>'
} >"$work/desk/despertar.xml"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
(cd "$work/desk" && QT_QPA_PLATFORM=xcb DISPLAY=$display XDG_RUNTIME_DIR="$work/run" ./tresmon \
    >/dev/null 2>&1) &
desk+=($!)

delays=()
for ((i = 0; i < calls; i++)); do
    minute_ms=$(((first + 60 * i) * 1000))
    name="Despertar Apto $((101 + i))"
    while ! DISPLAY=$display xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1; do
        if (($(now_ms) > minute_ms + 60000)); then
            echo "$name: no box within a minute of its minute" >&2
            exit 1
        fi
        sleep 0.01
    done
    delay=$(($(now_ms) - minute_ms))
    delays+=("$delay")
    echo "  $name: $delay ms after its minute began"
done

sorted=$(printf '%s\n' "${delays[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
largest=$(echo "$sorted" | tail -1)
echo "$calls calls: the box after its minute began, median $median ms, largest $largest ms" \
    "(the limit: 0 ms; the search for the box polls every 10 ms and takes some of its own)"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
