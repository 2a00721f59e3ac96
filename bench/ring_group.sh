#!/usr/bin/env bash
# A tour group's minute on the real program: CALLS calls (40) of one minute, nobody answering,
# on a virtual display with a notification area; beside it, in the same minute on the same
# display, the reference (bench/bare_boxes.cpp): a bare Qt program that shows as many plain
# boxes at that minute. For ROUNDS minutes (3), how long after the minute began the first and
# the last box of each is on the screen, then the medians, the largest and the load.
# The goal: the last box within 1 s of the minute.
# Usage: bench/ring_group.sh [path/to/tresmon]   (default build-release/tresmon)
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${1:-build-release/tresmon}"
bare="$(dirname "$exe")/bench/bench_bare_boxes"
calls="${CALLS:-40}"
rounds="${ROUNDS:-3}"
[ -x "$bare" ] || { echo "no $bare: BUILD_DIR=build-release BUILD_TYPE=Release scripts/build.sh" >&2; exit 2; }
work=$(mktemp -d)
desk=()
trap 'kill "${desk[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"

source bench/desk.sh
start_desk "$((600 + RANDOM % 300))"
now_ms() { echo $(($(date +%s%N) / 1000000)); }
count() { { DISPLAY=$display xdotool search --onlyvisible --name "^$1" 2>/dev/null || true; } | wc -l; }

# Watches both at once until `want` windows of each are on screen; prints the ms from $1 to
# the first and to the last box of the program, then of the reference.
watch() {
    local minute_ms=$1 want=$2 pf="" pl="" rf="" rl="" np nr t
    while [ -z "$pl" ] || [ -z "$rl" ]; do
        np=$(count "Despertar Apto ")
        nr=$(count "Referencia ")
        t=$(($(now_ms) - minute_ms))
        if [ -z "$pf" ] && ((np > 0)); then pf=$t; fi
        if [ -z "$pl" ] && ((np >= want)); then pl=$t; fi
        if [ -z "$rf" ] && ((nr > 0)); then rf=$t; fi
        if [ -z "$rl" ] && ((nr >= want)); then rl=$t; fi
        if ((t > 120000)); then echo "only $np and $nr boxes" >&2; exit 1; fi
        sleep 0.01
    done
    echo "$pf $pl $rf $rl"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
program_last=() bare_last=()
for ((r = 1; r <= rounds; r++)); do
    rm -rf "$work/desk" && mkdir "$work/desk"
    cp "$exe" "$work/desk/tresmon"
    cp "$(dirname "$exe")"/tresmon_sound.* "$work/desk/" 2>/dev/null || true
    # The minute after the next one begins at least 20 s away: the start's room and one check.
    first=$((($(date +%s) + 20) / 60 * 60 + 60))
    {
        calls_file_head
        for ((i = 0; i < calls; i++)); do
            printf '<ROW DesCodigo="%d" DesData="%s" DesHora="%s:00000" DesApto="%d" DesPlaca="" DesObs="" DesStatus="0"/>' \
                $((i + 1)) "$(date -d "@$first" +%Y%m%d)" "$(date -d "@$first" +%H:%M)" $((101 + i))
        done
        printf '</ROWDATA></DATAPACKET>'
    } >"$work/desk/despertar.xml"
    (cd "$work/desk" && QT_QPA_PLATFORM=xcb DISPLAY=$display XDG_RUNTIME_DIR="$work/run" exec ./tresmon \
        >/dev/null 2>&1) &
    program=$!
    QT_QPA_PLATFORM=xcb DISPLAY=$display XDG_RUNTIME_DIR="$work/run" "$bare" "$first" "$calls" \
        >/dev/null 2>&1 &
    reference=$!
    desk+=("$program" "$reference")
    minute_ms=$((first * 1000))
    read -r p_first p_last b_first b_last < <(watch "$minute_ms" "$calls")
    echo "  round $r: the program's boxes $p_first..$p_last ms after the minute," \
        "the reference's $b_first..$b_last ms (load $(cut -d' ' -f1 /proc/loadavg))"
    program_last+=("$p_last") bare_last+=("$b_last")
    kill "$program" "$reference" 2>/dev/null || true
    wait "$program" "$reference" 2>/dev/null || true
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
largest() { printf '%s\n' "$@" | sort -n | tail -1; }
echo "$calls calls of one minute, the last box on screen after the minute began:" \
    "median $(median "${program_last[@]}") ms, largest $(largest "${program_last[@]}") ms;" \
    "the reference's last box: median $(median "${bare_last[@]}") ms, largest $(largest "${bare_last[@]}") ms" \
    "(goal: 1000 ms; the search polls every 10 ms and takes some of its own)"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
