#!/usr/bin/env bash
# Starts the program under Xvfb on a private session bus with the accessibility bus
# running, and walks its tree with walk_tree.py: what a screen reader would find.
#   over_the_bus.sh path/to/hueloft
set -euo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${HUELOFT_A11Y_SESSION:-}" ]; then
    HUELOFT_A11Y_SESSION=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" \
        dbus-run-session -- "$0" "$binary"
fi

work=$(mktemp -d)
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill "${app:-}" "$launcher" 2>/dev/null || true; rm -rf "$work"' EXIT
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    "$binary" --state "$work/workspace.json" &
app=$!
/usr/bin/python3 "$here/walk_tree.py" "$(basename "$binary")" ${HUELOFT_A11Y_VERBOSE:+-v}
