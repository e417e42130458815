#!/usr/bin/env bash
# Times the SHA-1 and SHA-256 digests of a page-cached file, taken in one read through
# HashFileWithAlgorithms, against openssl dgst and coreutils taking them one after the
# other; and SHA-256 alone against the throughput of `openssl speed`. Prints the ratios.
# Usage: bench/compare_file_digests.sh [MEGABYTES] (default 1024). Builds a release tree
# in build/bench first; needs MEGABYTES of /tmp.
source "$(dirname "$0")/release_tree.sh" file_digests_tool
megabytes=${1:-1024}
tool=$bench_tools/file_digests_tool

sum() { echo "$1 $2" | awk '{printf "%.3f", $1 + $2}'; }
round() { echo "$1" | awk '{printf "%.3f", $1}'; }

file="$work/payload"
head -c "${megabytes}M" /dev/urandom >"$file"
cat "$file" >/dev/null # every reader takes it from the page cache

# Our digests are those of the standard tools.
diff <("$tool" both "$file") <(sha1sum "$file"; sha256sum "$file") >/dev/null ||
    { echo "digests differ from sha1sum/sha256sum" >&2; exit 1; }

ours_both=$(seconds "$tool" both "$file")
openssl_sha1=$(seconds openssl dgst -sha1 "$file")
openssl_sha256=$(seconds openssl dgst -sha256 "$file")
sha1sum_time=$(seconds sha1sum "$file")
sha256sum_time=$(seconds sha256sum "$file")
ours_sha256=$(seconds "$tool" sha256 "$file")
# openssl speed reports thousands of bytes per second.
speed=$(openssl speed -evp sha256 -bytes 16384 -seconds 3 2>/dev/null | tail -1 |
    awk '{sub("k$", "", $2); printf "%.0f", $2 / 1000}')
ours_speed=$(echo "$megabytes $ours_sha256" | awk '{printf "%.0f", $1 * 1048576 / $2 / 1e6}')

openssl_sum=$(sum "$openssl_sha1" "$openssl_sha256")
coreutils_sum=$(sum "$sha1sum_time" "$sha256sum_time")
echo "## file digests: ${megabytes} MiB from the page cache, best of five runs"
echo "SHA-1 + SHA-256 in one read: ours $(round "$ours_both")s;" \
     "openssl dgst -sha1 $(round "$openssl_sha1")s + -sha256 $(round "$openssl_sha256")s = ${openssl_sum}s," \
     "ratio $(ratio "$ours_both" "$openssl_sum") (goal <= 0.6);" \
     "sha1sum $(round "$sha1sum_time")s + sha256sum $(round "$sha256sum_time")s = ${coreutils_sum}s," \
     "ratio $(ratio "$ours_both" "$coreutils_sum")"
echo "SHA-256 alone: ours $(round "$ours_sha256")s, ${ours_speed} MB/s;" \
     "openssl speed -evp sha256 -bytes 16384 ${speed} MB/s;" \
     "ratio $(ratio "$ours_speed" "$speed") (goal >= 0.9)"
