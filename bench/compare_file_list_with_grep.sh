#!/usr/bin/env bash
# Times reading a synthetic site file list of many entries through Ferrio's file-list
# reader against `grep -c ''` over the same bytes, and reports the reader's peak memory
# against the list's size.
# Usage: bench/compare_file_list_with_grep.sh [ENTRIES] (default 50000, about 20 MB).
# Builds a release tree in build/bench first.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${1:-50000}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench --target file_list_tool >/dev/null
tool=build/bench/bench/file_list_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the best wall time of five runs of the command. Its output goes to a file: GNU grep
# stops at the first match when its output is /dev/null, and would then not read the file.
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

"$tool" generate "$work/list" "$entries"
cat "$work/list" >/dev/null  # both read from the page cache
bytes=$(stat -c %s "$work/list")
grep_time=$(seconds grep -c '' "$work/list")
read_time=$(seconds "$tool" read "$work/list")
result=$("$tool" read "$work/list")
peak_kb=${result##*peak_kb=}
echo "file list: ${entries} entries, ${bytes} bytes, ${result}"
echo "grep -c '' ${grep_time}s, file list read ${read_time}s, ratio $(echo "$read_time $grep_time" | awk '{printf "%.2f", $1 / $2}') (goal <= 8)"
echo "peak memory $(echo "$peak_kb $bytes" | awk '{printf "%.2f", $1 * 1024 / $2}') x the list's size (goal <= 3)"
