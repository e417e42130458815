#!/usr/bin/env bash
# Times Ferrio's "##SC001" writer and reader and its member-archive packing against the
# standard tools on the same bytes, and prints the ratios (ours / theirs).
# Usage: bench/compare_with_standard_tools.sh [FILE_MB [TREE_MB]]  (defaults 500 and 1024)
# Builds a release tree in build/bench first; needs about 4 x (FILE_MB + TREE_MB) of /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
file_mb=${1:-500}
tree_mb=${2:-1024}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench --target sc001_tool checksum_bench >/dev/null
tool=$(pwd)/build/bench/bench/sc001_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the command three times; prints the best wall time in seconds and the largest
# resident set in kilobytes.
measure() {
    local best="" memory=0
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@"
        read -r seconds kilobytes <"$work/time"
        best=$(echo "$seconds $best" | awk '{if ($2 == "" || $1 < $2) print $1; else print $2}')
        memory=$((kilobytes > memory ? kilobytes : memory))
    done
    echo "$best $memory"
}
ratio() { echo "$1 $2" | awk '{printf "%.2f", $1 / $2}'; }

"$tool" generate "$work/data" "$file_mb"
read -r gzip_write _ < <(measure sh -c "gzip -6 -c '$work/data' > '$work/data.gz'")
read -r ours_write _ < <(measure "$tool" compress "$work/data" "$work/data.sc")
read -r gzip_read _ < <(measure sh -c "gzip -dc '$work/data.gz' > '$work/out.gz'")
read -r ours_read _ < <(measure "$tool" decompress "$work/data.sc" "$work/out.sc")
cmp "$work/data" "$work/out.sc"
gzip_size=$(stat -c %s "$work/data.gz")
ours_size=$(stat -c %s "$work/data.sc")
rm -f "$work/data" "$work/data.gz" "$work/data.sc" "$work/out.gz" "$work/out.sc"

echo "## SC001 file: ${file_mb} MB of mixed text, random and record bytes"
echo "write: gzip -6 ${gzip_write}s, ##SC001 ${ours_write}s, ratio $(ratio "$ours_write" "$gzip_write") (goal <= 1.15)"
echo "size:  gzip -6 ${gzip_size} B, ##SC001 ${ours_size} B, ratio $(ratio "$ours_size" "$gzip_size") (goal within 1%)"
echo "read:  gzip -dc ${gzip_read}s, ##SC001 ${ours_read}s, ratio $(ratio "$ours_read" "$gzip_read") (goal <= 1.3)"

echo "## member archive: trees of $((tree_mb / 4)) MB and ${tree_mb} MB"
for size in $((tree_mb / 4)) "$tree_mb"; do
    "$tool" generate-tree "$work/tree" "$size"
    (cd "$work" && read -r tar_time tar_memory < <(measure tar cf "$work/tree.tar" tree) &&
        read -r tgz_time _ < <(measure tar czf "$work/tree.tgz" tree) &&
        read -r plain_time plain_memory < <(measure "$tool" pack tree "$work/tree.plain" plain) &&
        read -r packed_time packed_memory < <(measure "$tool" pack tree "$work/tree.sc") &&
        echo "${size} MB: tar cf ${tar_time}s (${tar_memory} KB); plain archive ${plain_time}s" \
             "(${plain_memory} KB), ratio $(ratio "$plain_time" "$tar_time") (goal <= 1.2);" \
             "compressed archive ${packed_time}s (${packed_memory} KB) against tar czf ${tgz_time}s," \
             "ratio $(ratio "$packed_time" "$tgz_time")")
    rm -rf "$work/tree" "$work"/tree.*
done

echo "## checksum: CRC-32/BZIP2 against zlib's crc32 (bytes per second)"
build/bench/bench/checksum_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    grep median
