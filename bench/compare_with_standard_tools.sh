#!/usr/bin/env bash
# Times Ferrio's "##SC001" writer and reader and its member-archive packing against the
# standard tools on the same bytes, and prints the ratios (ours / theirs).
# Usage: bench/compare_with_standard_tools.sh [FILE_MB [TREE_MB]]  (defaults 500 and 1024)
# Builds a release tree in build/bench first; needs about 4 x (FILE_MB + TREE_MB) of /tmp.
source "$(dirname "$0")/release_tree.sh" sc001_tool checksum_bench
file_mb=${1:-500}
tree_mb=${2:-1024}
tool=$bench_tools/sc001_tool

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
"$bench_tools"/checksum_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    grep median
