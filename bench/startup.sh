#!/usr/bin/env bash
# Start-up time and memory against a bare Qt window: from process start to the first
# painted frame under Xvfb, the CPU time spent until then, and the peak resident memory.
# The program and the bare window (bench/bare_window.cpp) start alternately, so both see
# the same machine; each program run uses a fresh workspace folder.
#   bench/startup.sh [build folder] [runs of each] [library folder]
# With a library folder, each program start finds a copy of it beside its workspace (the
# library is read after the first frame, so it must not change the figures).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
runs=${2:-15}
library=${3:+$(realpath "$3")}
program=$build/hueloft
bare=$build/bench/bare_window
for binary in "$program" "$bare"; do
    [ -x "$binary" ] || { echo "no program at $binary (build the hueloft and bare_window targets)" >&2; exit 1; }
done

# Re-run this script inside a fresh X server of its own.
if [ -z "${HUELOFT_STARTUP_XVFB:-}" ]; then
    HUELOFT_STARTUP_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build" "$runs" ${library:+"$library"}
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One start: prints "<ms to first paint> <CPU ms> <peak RSS KiB>".
start_once() {
    local start_us paint_us
    rm -rf "$work/state"
    if [ -n "$library" ] && [ "$1" = "$program" ]; then
        mkdir -p "$work/state" && cp -r "$library" "$work/state/workspace.palettes"
    fi
    start_us=$(date +%s%6N)
    HUELOFT_EXIT_AFTER_FIRST_PAINT=1 /usr/bin/time -f '%U %S %M' -o "$work/time" \
        "$@" >"$work/out" 2>/dev/null
    paint_us=$(awk '/^first-paint-us/ {print $2}' "$work/out")
    [ -n "$paint_us" ] || { echo "no first paint reported by $1" >&2; exit 1; }
    awk -v ms=$(( (paint_us - start_us) / 1000 )) '{printf "%d %d %d\n", ms, ($1 + $2) * 1000, $3}' "$work/time"
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

: >"$work/program" ; : >"$work/bare"
for ((i = 1; i <= runs; i++)); do
    start_once "$program" --state "$work/state/workspace.json" >>"$work/program"
    start_once "$bare" >>"$work/bare"
    echo "run $i: program $(tail -1 "$work/program"), bare window $(tail -1 "$work/bare") (ms, CPU ms, KiB)"
done

report() {
    local name=$1 file=$2
    paint=$(cut -d' ' -f1 "$file" | median); cpu=$(cut -d' ' -f2 "$file" | median); rss=$(cut -d' ' -f3 "$file" | median)
    echo "$name: first paint $paint ms, CPU $cpu ms, peak RSS $(( rss / 1024 )) MiB ($rss KiB)"
    eval "${name}_paint=$paint ${name}_cpu=$cpu ${name}_rss=$rss"
}
report program "$work/program"
report bare "$work/bare"
awk -v p="$program_paint" -v b="$bare_paint" -v pc="$program_cpu" -v bc="$bare_cpu" -v pr="$program_rss" -v br="$bare_rss" \
    'BEGIN {printf "ratio (medians of %s interleaved runs): first paint %.2fx, CPU %.2fx, peak RSS %.2fx\n", '"$runs"', p / b, pc / bc, pr / br}'
# Each program start is paired with the bare window's start right after it, so the
# spread of the pairs' ratios shows how much the machine drifted during the run.
paste -d' ' <(cut -d' ' -f1 "$work/program") <(cut -d' ' -f1 "$work/bare") |
    awk '$2 > 0 {print $1 / $2}' | sort -g |
    awk '{r[NR] = $1} END {i = int((NR + 3) / 4); j = int((NR + 1) / 2); k = int((3 * NR + 3) / 4);
         printf "first paint, ratio of each pair: quartiles %.2fx, %.2fx, %.2fx\n", r[i], r[j], r[k]}'
