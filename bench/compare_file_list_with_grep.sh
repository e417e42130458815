#!/usr/bin/env bash
# Times reading a synthetic site file list of many entries through Ferrio's file-list
# reader against `grep -c ''` over the same bytes, and reports the reader's peak memory
# against the list's size.
# Usage: bench/compare_file_list_with_grep.sh [ENTRIES] (default 50000, about 20 MB).
# Builds a release tree in build/bench first.
source "$(dirname "$0")/release_tree.sh" file_list_tool
entries=${1:-50000}
tool=$bench_tools/file_list_tool

"$tool" generate "$work/list" "$entries"
cat "$work/list" >/dev/null  # both read from the page cache
bytes=$(stat -c %s "$work/list")
grep_time=$(seconds grep -c '' "$work/list")
read_time=$(seconds "$tool" read "$work/list")
result=$("$tool" read "$work/list")
peak_kb=${result##*peak_kb=}
echo "file list: ${entries} entries, ${bytes} bytes, ${result}"
echo "grep -c '' ${grep_time}s, file list read ${read_time}s, ratio $(ratio "$read_time" "$grep_time") (goal <= 5)"
echo "peak memory $(echo "$peak_kb $bytes" | awk '{printf "%.2f", $1 * 1024 / $2}') x the list's size (goal <= 3)"
