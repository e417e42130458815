#!/usr/bin/env bash
# Times parsing synthetic action scripts (items, minimum version and line count of each)
# against `wc -l` over the same bytes, and times the slowest hostile prefetch line.
# Usage: bench/compare_action_scripts.sh [SCRIPTS] (default 50000, about 50 MB). Builds a
# release tree in build/bench first.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-50000}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench --target action_scripts_tool >/dev/null
tool=build/bench/bench/action_scripts_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The best wall time of five runs of the command.
seconds() {
    local best=""
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s.%N)
        "$@" >"$work/output"
        end=$(date +%s.%N)
        best=$(echo "$start $end $best" | awk '{t = $2 - $1; if ($3 == "" || t < $3) print t; else print $3}')
    done
    echo "$best"
}

"$tool" generate "$work/scripts" "$count"
cat "$work/scripts" >/dev/null  # both read from the page cache
wc_time=$(seconds wc -l "$work/scripts")
parse_time=$(seconds "$tool" parse "$work/scripts")
echo "scripts: $("$tool" parse "$work/scripts")"
echo "wc -l ${wc_time}s, parse ${parse_time}s, ratio $(echo "$parse_time $wc_time" | awk '{printf "%.2f", $1 / $2}') (goal <= 10), $(echo "$parse_time" | awk -v b="$(stat -c %s "$work/scripts")" '{printf "%.0f", b / $1 / 1e6}') MB/s (goal >= 100)"
"$tool" adversarial | tail -1
