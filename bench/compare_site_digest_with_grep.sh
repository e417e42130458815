#!/usr/bin/env bash
# Times reading a synthetic gathered site (its ".mnd" digests into content objects)
# against `grep -ci '^x-mendule-id'` over the same files, and prints the ratio and the
# reader's per-stage times.
# Usage: bench/compare_site_digest_with_grep.sh [MEGABYTES [MENDULES]] (default 100, 10000).
# Builds the tool in the release tree build/bench first.
source "$(dirname "$0")/release_tree.sh" site_digest_tool
megabytes=${1:-100}
mendules=${2:-10000}
tool=$bench_tools/site_digest_tool

"$tool" generate "$work/site" "$megabytes" "$mendules"
cat "$work"/site/*.mnd >/dev/null  # both read from the page cache
grep_time=$(seconds grep -ci '^x-mendule-id' "$work"/site/*.mnd)
"$tool" read "$work/site" | tee "$work/stages"
read_time=$(awk '/^whole read/ {sub("s,", "", $3); print $3}' "$work/stages")
echo "grep -ci '^x-mendule-id' ${grep_time}s, site read ${read_time}s, ratio $(ratio "$read_time" "$grep_time") (goal <= 8, above 50 MB/s)"
