#!/usr/bin/env bash
# Times reading a synthetic gathered site (its ".mnd" digests into content objects)
# against `grep -ci '^x-mendule-id'` over the same files, and prints the ratio and the
# reader's per-stage times.
# Usage: bench/compare_site_digest_with_grep.sh [MEGABYTES [MENDULES]] (default 100, 10000).
# Builds the tool in the release tree build/bench first.
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-100}
mendules=${2:-10000}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j3 --target site_digest_tool >/dev/null
tool=build/bench/bench/site_digest_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The best wall time of five runs; output goes to a file so that grep reads everything.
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

"$tool" generate "$work/site" "$megabytes" "$mendules"
cat "$work"/site/*.mnd >/dev/null  # both read from the page cache
grep_time=$(seconds grep -ci '^x-mendule-id' "$work"/site/*.mnd)
"$tool" read "$work/site" | tee "$work/stages"
read_time=$(awk '/^whole read/ {sub("s,", "", $3); print $3}' "$work/stages")
echo "grep -ci '^x-mendule-id' ${grep_time}s, site read ${read_time}s, ratio $(echo "$read_time $grep_time" | awk '{printf "%.2f", $1 / $2}') (goal <= 5, above 50 MB/s)"
