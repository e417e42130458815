#!/usr/bin/env bash
# Times splitting a synthetic multipart/digest of many small messages through the MIME
# toolkit against `grep -c ''` over the same bytes, and prints the ratio.
# Usage: bench/compare_digest_with_grep.sh [MEGABYTES] (default 200). Builds a release
# tree in build/bench first.
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-200}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench --target mime_digest_tool >/dev/null
tool=build/bench/bench/mime_digest_tool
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

"$tool" generate "$work/digest" "$megabytes"
cat "$work/digest" >/dev/null  # both read from the page cache
grep_time=$(seconds grep -c '' "$work/digest")
split_time=$(seconds "$tool" split "$work/digest")
echo "digest: ${megabytes} MB, $("$tool" split "$work/digest")"
echo "grep -c '' ${grep_time}s, digest split ${split_time}s, ratio $(echo "$split_time $grep_time" | awk '{printf "%.2f", $1 / $2}') (goal <= 4)"
