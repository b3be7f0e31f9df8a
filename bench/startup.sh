#!/usr/bin/env bash
# Start-up time and memory: from process start to the first painted frame of the
# window under Xvfb, and the peak resident memory of that run. Each run uses a fresh
# workspace folder, so no saved workspace is read or written.
#   bench/startup.sh [path/to/hueloft] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/release/hueloft}")
runs=${2:-7}
[ -x "$binary" ] || { echo "no program at $binary (build the hueloft target first)" >&2; exit 1; }

# Re-run this script inside a fresh X server of its own.
if [ -z "${HUELOFT_STARTUP_XVFB:-}" ]; then
    HUELOFT_STARTUP_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$binary" "$runs"
fi

measure() {
    local binary=$1 runs=$2 work times=() rss=()
    work=$(mktemp -d)
    trap 'rm -rf "$work"' RETURN
    for ((i = 0; i < runs; i++)); do
        rm -rf "$work/state"
        local start_us paint_us
        start_us=$(date +%s%6N)
        HUELOFT_EXIT_AFTER_FIRST_PAINT=1 /usr/bin/time -v -o "$work/time" \
            "$binary" --state "$work/state/workspace.json" >"$work/out" 2>/dev/null
        paint_us=$(awk '/^first-paint-us/ {print $2}' "$work/out")
        [ -n "$paint_us" ] || { echo "run $i: no first paint reported" >&2; exit 1; }
        times+=($(( (paint_us - start_us) / 1000 )))
        rss+=($(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time"))
        echo "run $((i + 1)): first paint after ${times[-1]} ms, peak RSS $(( rss[-1] / 1024 )) MiB"
    done
    median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
    echo "median: first paint after $(median "${times[@]}") ms, peak RSS $(( $(median "${rss[@]}") / 1024 )) MiB" \
         "($(median "${rss[@]}") KiB), $runs runs"
}

measure "$binary" "$runs"
