#!/usr/bin/env bash
# Checks the direction of the code: each layer includes only layers below it,
#   app > shell > watchdog/ui, wakeup/ui > base/ui > watchdog, wakeup > base > platform,
# never a sibling of its own rank; plain C++ layers include no Qt header; no operating-system
# header outside platform/. Prints every fault and fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
    case "$1" in
        platform | platform/*) echo 0 ;;
        base) echo 1 ;;
        watchdog | wakeup) echo 2 ;;
        base/ui) echo 3 ;;
        watchdog/ui | wakeup/ui) echo 4 ;;
        shell) echo 5 ;;
        app) echo 6 ;;
        *) echo -1 ;;
    esac
}
layer() {  # the layer a file or an included path belongs to
    local dir
    dir=$(dirname "$1")
    case "$dir" in
        platform/*) dir=platform ;;
        wakeup/ui/sound) dir=wakeup/ui ;;  # the player's module is part of its layer
    esac
    echo "$dir"
}

faults=0 files=0 includes=0
while IFS= read -r file; do
    files=$((files + 1))
    from=$(layer "$file")
    from_rank=$(rank "$from")
    while IFS=: read -r line target; do
        [ -n "$target" ] || continue
        includes=$((includes + 1))
        to=$(layer "$target")
        to_rank=$(rank "$to")
        if [ "$to" != "$from" ] && { [ "$to_rank" -lt 0 ] || [ "$to_rank" -ge "$from_rank" ]; }; then
            echo "$file:$line: includes \"$target\" ($to is not below $from)"
            faults=$((faults + 1))
        fi
    done < <(grep -n '^#include "' "$file" | sed -E 's/^([0-9]+):#include "([^"]+)".*/\1:\2/')
    case "$from" in
        platform | base | watchdog | wakeup)
            while IFS= read -r hit; do
                echo "$file:$hit (Qt in a plain C++ layer)"
                faults=$((faults + 1))
            done < <(grep -nE '^#include <Q' "$file" || true) ;;
    esac
    if [ "$from" != platform ]; then
        while IFS= read -r hit; do
            echo "$file:$hit (operating-system detail outside platform/)"
            faults=$((faults + 1))
        done < <(grep -nE '^#include <(windows\.h|winsock|unistd\.h|sys/|fcntl\.h|dirent\.h|pthread\.h|dlfcn\.h|signal\.h)|_WIN32' "$file" || true)
    fi
done < <(git ls-files 'app/*' 'shell/*' 'base/*' 'watchdog/*' 'wakeup/*' 'platform/*' |
         grep -E '\.(h|cpp)$')

if ((faults)); then
    echo "include check: $faults faults" >&2
    exit 1
fi
echo "include check: $files files, $includes project includes, none points up or sideways"
