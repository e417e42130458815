#!/usr/bin/env bash
# Times packing the response archive (the "##SC001" compressed member archive the
# exchange writes from its folder of mirror archives) against tar on the same folder,
# and prints the ratios (ours / theirs).
# Usage: bench/compare_response_with_tar.sh [TOTAL_MB [FILES]]  (defaults 2048 and 4)
# Builds a release tree in build/bench first; needs about 3 x TOTAL_MB of /tmp.
source "$(dirname "$0")/release_tree.sh" response_archive_tool sc001_tool
total_mb=${1:-2048}
files=${2:-4}
generator=$bench_tools/sc001_tool
packer=$bench_tools/response_archive_tool

# Mirror archives of mixed data (text, random bytes, repeated records), as gathered.
mkdir "$work/archives" "$work/temporary"
for i in $(seq 1 "$files"); do
    "$generator" generate "$work/archives/archive_$i" $((total_mb / files))
done

read -r tar_time tar_memory < <(measure tar cf "$work/response.tar" -C "$work" archives)
read -r tgz_time _ < <(measure sh -c "tar czf '$work/response.tgz' -C '$work' archives")
read -r ours_time ours_memory < <(measure "$packer" "$work/archives" "$work/FerrioResponse" \
    "$work/temporary")
echo "## response archive: ${files} mirror archives, ${total_mb} MB in all"
echo "tar cf ${tar_time}s (${tar_memory} KB); tar czf ${tgz_time}s;" \
     "FerrioResponse ${ours_time}s (${ours_memory} KB)"
echo "ratio against tar cf $(ratio "$ours_time" "$tar_time");" \
     "against tar czf $(ratio "$ours_time" "$tgz_time")"
echo "sizes: tar $(stat -c %s "$work/response.tar") B, tgz $(stat -c %s "$work/response.tgz") B," \
     "FerrioResponse $(stat -c %s "$work/FerrioResponse") B"
