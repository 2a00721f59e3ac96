#!/usr/bin/env bash
# Screenshots of the real program on a virtual display with a notification area: the call
# editor (a time typed as "1:30", given and missed calls, "Repetir até" ticked), its calendar, a
# question, the day asked for printing and the print preview, the list editor's program states,
# the file dialog, the password box and its wrong-password title, a start-up error, 25 missed
# calls, two alerts cascaded and the tray's attention icon while they wait, then the day's record
# ("Registro do dia…": window, preview, printed page) and the printed list's "Tocou" and
# "Atendido" columns.
# Usage: scripts/screenshots.sh [folder]   (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh tresmon_screenshot_tour
build/tests/tresmon_screenshot_tour "${1:-build/screenshots}"
