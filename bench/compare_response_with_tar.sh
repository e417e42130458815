#!/usr/bin/env bash
# Times packing the response archive (the "##SC001" compressed member archive the
# exchange writes from its folder of mirror archives) against tar on the same folder,
# and prints the ratios (ours / theirs).
# Usage: bench/compare_response_with_tar.sh [TOTAL_MB [FILES]]  (defaults 2048 and 4)
# Builds a release tree in build/bench first; needs about 3 x TOTAL_MB of /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
total_mb=${1:-2048}
files=${2:-4}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench --target response_archive_tool sc001_tool -j3 >/dev/null
generator=$(pwd)/build/bench/bench/sc001_tool
packer=$(pwd)/build/bench/bench/response_archive_tool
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
