#!/usr/bin/env bash
# Screenshots of the real program on a virtual display with a notification area: the call
# editor (a time typed as "1:30", given and missed calls, "Repetir até" ticked), its calendar, a
# question, the day asked for printing and the print preview, the list editor's program states,
# the file dialog, the password box and its wrong-password title, a start-up error, 25 missed
# calls, and two alerts cascaded.
# Usage: scripts/screenshots.sh [folder]   (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh tresmon_screenshot_tour
build/tests/tresmon_screenshot_tour "${1:-build/screenshots}"
