#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for SECONDS (default 60), two at a time (one per
# core of the CI machine):
#   scripts/fuzz.sh [SECONDS] [TARGET...]    (targets: parse_color parse_palette
#                                             decode_workspace read_integer round_trip
#                                             parse_gpl parse_ase parse_oklch read_template
#                                             read_text_palette parse_tokens parse_soc parse_kpl
#                                             parse_aco parse_act parse_swatches read_palette
#                                             palette_document)
# New inputs go to a scratch folder; the seed corpora in fuzz/corpus stay as they are.
# A crash leaves its input in build/fuzz/findings and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(parse_color parse_palette decode_workspace read_integer round_trip parse_gpl
                                     parse_ase parse_oklch read_template read_text_palette parse_tokens parse_soc
                                     parse_kpl parse_aco parse_act parse_swatches read_palette palette_document)
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel 2
findings=build/fuzz/findings
mkdir -p "$findings"
parallel=2

# Runs one target; its log is $findings/$target.log and its exit status $findings/$target.status.
run_target() {
  local target=$1 dict=() scratch status=0
  case $target in
    parse_color|parse_palette|read_integer) dict=(-dict=fuzz/dict/color_text.dict) ;;
    decode_workspace) dict=(-dict=fuzz/dict/workspace.dict) ;;
    parse_oklch) dict=(-dict=fuzz/dict/oklch.dict) ;;
    read_template) dict=(-dict=fuzz/dict/template.dict) ;;
  esac
  scratch=$(mktemp -d)
  build/fuzz/fuzz/fuzz_$target "$scratch" "fuzz/corpus/$target" "${dict[@]}" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$target-" -print_final_stats=1 >"$findings/$target.log" 2>&1 || status=$?
  rm -rf "$scratch"
  echo "$status" >"$findings/$target.status"
}

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "== fuzz_$target for ${seconds}s" >&2
  run_target "$target" &
  running=$((running + 1))
done
wait

failed=0
for target in "${targets[@]}"; do
  echo "-- fuzz_$target"
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|SUMMARY)' "$findings/$target.log" || true
  if [ "$(cat "$findings/$target.status" 2>/dev/null || echo 1)" -ne 0 ]; then
    tail -n 40 "$findings/$target.log" >&2
    echo "fuzz_$target failed; its input is in $findings" >&2
    failed=1
  fi
done
exit "$failed"
