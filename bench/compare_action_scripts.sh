#!/usr/bin/env bash
# Times parsing synthetic action scripts (items, minimum version and line count of each)
# against `wc -l` over the same bytes, and times the slowest hostile prefetch line.
# Usage: bench/compare_action_scripts.sh [SCRIPTS] (default 50000, about 50 MB). Builds a
# release tree in build/bench first.
source "$(dirname "$0")/release_tree.sh" action_scripts_tool
count=${1:-50000}
tool=$bench_tools/action_scripts_tool

"$tool" generate "$work/scripts" "$count"
cat "$work/scripts" >/dev/null  # both read from the page cache
wc_time=$(seconds wc -l "$work/scripts")
parse_time=$(seconds "$tool" parse "$work/scripts")
echo "scripts: $("$tool" parse "$work/scripts")"
echo "wc -l ${wc_time}s, parse ${parse_time}s, ratio $(ratio "$parse_time" "$wc_time") (goal <= 10), $(echo "$parse_time" | awk -v b="$(stat -c %s "$work/scripts")" '{printf "%.0f", b / $1 / 1e6}') MB/s (goal >= 100)"
"$tool" adversarial | tail -1
