#!/usr/bin/env bash
# Times Ferrio's "##SC001" writer and reader against gzip -6 and gzip -dc on the same
# bytes, and prints the ratios. Usage: bench/compare_with_standard_tools.sh [MEGABYTES]
# (default 500). Builds a release tree in build/bench first.
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-500}
# GCC 12 reports a false -Wrestrict in std::string at -O3 in some of the library's files.
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Wno-restrict >/dev/null
cmake --build build/bench --target sc001_tool checksum_bench >/dev/null
tool=build/bench/bench/sc001_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() {  # prints the best wall time of three runs of the command
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@"
        end=$(date +%s.%N)
        best=$(echo "$start $end $best" | awk '{t = $2 - $1; if ($3 == "" || t < $3) print t; else print $3}')
    done
    echo "$best"
}
ratio() { echo "$1 $2" | awk '{printf "%.2f", $1 / $2}'; }

"$tool" generate "$work/data" "$megabytes"
gzip_write=$(seconds sh -c "gzip -6 -c '$work/data' > '$work/data.gz'")
ours_write=$(seconds "$tool" compress "$work/data" "$work/data.sc")
gzip_read=$(seconds sh -c "gzip -dc '$work/data.gz' > '$work/out.gz'")
ours_read=$(seconds "$tool" decompress "$work/data.sc" "$work/out.sc")
cmp "$work/data" "$work/out.sc"
gzip_size=$(stat -c %s "$work/data.gz")
ours_size=$(stat -c %s "$work/data.sc")

echo "data: ${megabytes} MB of mixed text, random and record bytes"
echo "write: gzip -6 ${gzip_write}s, ##SC001 ${ours_write}s, ratio $(ratio "$ours_write" "$gzip_write") (goal <= 1.15)"
echo "size:  gzip -6 ${gzip_size}, ##SC001 ${ours_size}, ratio $(ratio "$ours_size" "$gzip_size") (goal within 1%)"
echo "read:  gzip -dc ${gzip_read}s, ##SC001 ${ours_read}s, ratio $(ratio "$ours_read" "$gzip_read") (goal <= 1.3)"
build/bench/bench/checksum_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null | grep median
