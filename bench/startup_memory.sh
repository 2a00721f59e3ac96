#!/usr/bin/env bash
# Start-up cost and resident memory of the program, beside a bare Qt tray program (the
# reference, bench/bare_tray.cpp): starts each RUNS times (15), alternating, on a virtual
# display with a notification area, as on the desk (the window hides in the tray), each until
# it goes idle (no CPU used for a whole second), and prints the medians of the CPU time used
# (every thread's, from /proc/PID/task/*/schedstat), of the wall time until the last CPU use, and of VmRSS, with the
# ratios and the machine's load. Then the program once more over a 20,000-call despertar.xml
# and 20 listed programs.
# Usage: bench/startup_memory.sh [path/to/tresmon [path/to/reference]]
# (default build-release/tresmon and build-release/bench/bench_bare_tray)
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${1:-build-release/tresmon}"
reference="${2:-build-release/bench/bench_bare_tray}"
runs="${RUNS:-15}"
work=$(mktemp -d)
desk=()
trap 'kill "${desk[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"

source bench/desk.sh
start_desk "$((300 + RANDOM % 300))"

# CPU time of every thread the process has, in ns; a thread may end while it is read.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {print ns + 0}'; }

# One start in folder $1: prints "cpu_us wall_us rss_kB".
measure() {
    local folder=$1 start pid last now quiet_since ready
    start=$(date +%s%N)
    QT_QPA_PLATFORM=xcb DISPLAY=$display XDG_RUNTIME_DIR="$work/run" "$folder/tresmon" 2>/dev/null &
    pid=$!
    last=-1 ready=$start quiet_since=$start
    while :; do
        now=$(cpu_ns "$pid")
        if [ "$now" != "$last" ]; then
            last=$now ready=$(date +%s%N) quiet_since=$ready
        elif (($(date +%s%N) - quiet_since >= 1000000000)); then
            break
        fi
        sleep 0.02
    done
    echo "$((last / 1000)) $(((ready - start) / 1000)) $(awk '/VmRSS/ {print $2}' "/proc/$pid/status")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

mkdir "$work/empty" "$work/reference"
cp "$exe" "$work/empty/tresmon"
cp "$reference" "$work/reference/tresmon"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
cpu=() wall=() rss=() rcpu=() rwall=() rrss=()
for ((i = 0; i < runs; i++)); do
    read -r c w r < <(measure "$work/empty")
    cpu+=("$c") wall+=("$w") rss+=("$r")
    read -r c w r < <(measure "$work/reference")
    rcpu+=("$c") rwall+=("$w") rrss+=("$r")
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
# The median of the runs' ratios, each start beside the reference's start after it.
ratios() {
    local -n ours=$1 theirs=$2
    local each=() i
    for ((i = 0; i < ${#ours[@]}; i++)); do each+=("$(ratio "${ours[i]}" "${theirs[i]}")"); done
    median "${each[@]}"
}
echo "empty folder, $runs runs each, alternating (medians): tresmon / bare tray program / ratio" \
    "(median of the runs' ratios)"
c=$(median "${cpu[@]}") rc=$(median "${rcpu[@]}")
echo "  CPU time until idle: $(ms "$c") ms / $(ms "$rc") ms / $(ratios cpu rcpu)"
w=$(median "${wall[@]}") rw=$(median "${rwall[@]}")
echo "  wall time until the last CPU use: $(ms "$w") ms / $(ms "$rw") ms / $(ratios wall rwall)"
r=$(median "${rss[@]}") rr=$(median "${rrss[@]}")
echo "  resident memory: $r kB / $rr kB / $(ratios rss rrss)"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# A busy desk: a year of calls from tomorrow on, and 20 listed programs.
mkdir "$work/busy"
cp "$exe" "$work/busy/tresmon"
days=()
for ((d = 0; d < 365; d++)); do days+=("$(date -d "tomorrow + $d days" +%Y%m%d)"); done
{
    calls_file_head
    for ((i = 0; i < 20000; i++)); do
        printf '<ROW DesCodigo="%d" DesData="%s" DesHora="%02d:%02d:00000" DesApto="%d" DesPlaca="" DesObs="Caf\xe9" DesStatus="0"/>' \
            $((i + 1)) "${days[i % 365]}" $((i % 24)) $((i * 7 % 60)) $((100 + i % 400))
    done
    printf '</ROWDATA></DATAPACKET>'
} >"$work/busy/despertar.xml"
list=""
for i in $(seq 1 20); do
    cp /bin/true "$work/busy/programa$i"
    list+="${list:+|}$work/busy/programa$i"
done
printf '[EXECUTAVEL]\r\nCAMINHOS=%s\r\n' "$list" >"$work/busy/setup.ini"
read -r c w r < <(measure "$work/busy")
echo "20,000 calls and 20 listed programs, 1 run:"
echo "  CPU time until idle: $(ms "$c") ms"
echo "  wall time until the last CPU use: $(ms "$w") ms"
echo "  resident memory: $r kB"
