#!/usr/bin/env bash
# Starts the program under Xvfb on a private session bus with the accessibility bus
# running, and walks its tree with walk_tree.py: what a screen reader would find.
#   over_the_bus.sh path/to/hueloft
set -euo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${HUELOFT_A11Y_SESSION:-}" ]; then
    # An X server of its own: -displayfd takes a free display without racing the other
    # tests that start X servers at the same time.
    scratch=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
    for _ in $(seq 200); do
        [ -s "$scratch/display" ] && break
        sleep 0.05
    done
    [ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    status=0
    HUELOFT_A11Y_SESSION=1 DISPLAY=":$(head -1 "$scratch/display")" \
        dbus-run-session -- "$0" "$binary" || status=$?
    exit "$status"
fi

work=$(mktemp -d)
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill "${app:-}" "$launcher" 2>/dev/null || true; rm -rf "$work"' EXIT
# A library of one palette of 12 colors beside the workspace.
mkdir "$work/workspace.palettes"
printf '{\n  "format": "hueloft-v1",\n  "name": "Brand",\n  "colors": [%s],\n  "selected": "#102030"\n}\n' \
    '"#102030", "#203040", "#304050", "#405060", "#506070", "#607080", "#708090", "#8090A0", "#90A0B0", "#A0B0C0", "#B0C0D0", "#C0D0E0"' \
    >"$work/workspace.palettes/Brand.json"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    "$binary" --state "$work/workspace.json" &
app=$!
/usr/bin/python3 "$here/walk_tree.py" "$(basename "$binary")" ${HUELOFT_A11Y_VERBOSE:+-v}
