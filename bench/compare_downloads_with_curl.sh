#!/usr/bin/env bash
# Times `ferrio -download -file` filling its download cache over loopback against curl
# fetching the same URLs from the same server (download_compare_tool): one large file
# with one job against `curl -s -o`, then many small files with JOBS jobs against
# `curl -s -Z --parallel-max JOBS`. Ferrio's time is its whole run: start, cache check,
# reading the file list, the downloads with their digest checks, the flushes and moves
# into the cache and the saved cache index; curl's is its process writing the files
# followed by `sync`, since a cache file counts only once it is on disk. Prints each
# tool's best time of three runs and the ratio of throughputs (ferrio / curl; goals
# >= 0.9 for the large file, >= 0.5 for the small files). Before the figures count, every
# run is checked: ferrio reports every file a success, its cache holds exactly the
# files under their SHA-256 names and no job folder; curl's files have the digests.
# Usage: bench/compare_downloads_with_curl.sh [LARGE_MB [SMALL_COUNT [SMALL_KB [JOBS]]]]
#        (defaults 1024, 1000, 16 and 8)
# Builds the program and the server in the release tree build/bench (or
# $FERRIO_BENCH_TREE) first; needs about 3 x LARGE_MB of /tmp.
source "$(dirname "$0")/release_tree.sh" ferrio download_compare_tool
shopt -s inherit_errexit
large_mb=${1:-1024}
small_count=${2:-1000}
small_kb=${3:-16}
jobs=${4:-8}
server_tool=$bench_tools/download_compare_tool

start_server "$work/address" 1 \
    "$server_tool" serve "$work" $((large_mb << 20)) "$small_count" $((small_kb << 10))
make_tool_folder
# Prints the wall seconds of the command; its output goes to $work/run.out. Earlier
# writes are flushed first, so that no run pays for the one before it.
timed() {
    sync
    local start end
    start=$(date +%s.%N)
    "$@" >"$work/run.out" 2>&1 || { echo "failed: $*" >&2; cat "$work/run.out" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$start $end" | awk '{printf "%.3f", $2 - $1}'
}
fail() { echo "$1" >&2; cat "$work/run.out" >&2; exit 1; }

# Every run writes into a folder of its own, and the folders of the small files go only
# at the end: on this volume (ext4 without a journal) every inode made within seconds of
# a deletion first skips each inode just freed, so a run right after deleting the last
# run's thousand files would pay for that deletion. The large file's go at once, for the
# space.
# Ferrio's run into a fresh cache folder, checked; prints its seconds.
ferrio_run() {
    local name=$1 count cache
    count=$(wc -l <"$work/$name.urls")
    cache=$(basename "$(mktemp -d "$work/tool/cache.XXXXXX")")
    local seconds
    seconds=$(timed "${ferrio_in_tool[@]}" -download "$2" -file "$work/$name.list" -cache "$cache" -no-usehttps)
    grep -q "Download operation completed. ${count} success, 0 failed." "$work/run.out" ||
        fail "ferrio did not download every file of $name"
    (cd "$work/tool/$cache" && find . -mindepth 1 -maxdepth 1 ! -name FerrioCache.db -printf '%f\n') |
        sort >"$work/cached"
    cut -d' ' -f1 "$work/$name.urls" | sort >"$work/expected"
    cmp -s "$work/cached" "$work/expected" ||
        fail "the cache does not hold exactly the files of $name under their digests"
    if [ "$name" = large ]; then rm -rf "${work:?}/tool/$cache"; fi
    echo "$seconds"
}

# curl's run into a fresh folder followed by `sync`, checked; prints its seconds. The
# command's files go to $work/curl, which names the run's own folder.
curl_run() {
    local name=$1
    shift
    local folder
    folder=$(mktemp -d "$work/curl.XXXXXX")
    rm -f "$work/curl" && ln -s "$(basename "$folder")" "$work/curl"
    local seconds
    seconds=$(timed sh -c '"$@" && sync' curl_run "$@")
    (cd "$work/curl" && awk '{print $1 "  " $1}' "$work/$name.urls" | sha256sum --quiet -c) ||
        fail "curl's files of $name do not have their digests"
    if [ "$name" = large ]; then rm -rf "$folder"; fi
    echo "$seconds"
}

# One curl configuration for the whole set: each URL with its file named by its digest.
awk -v folder="$work/curl" '{printf "url = \"%s\"\noutput = \"%s/%s\"\n", $2, folder, $1}' \
    "$work/small.urls" >"$work/small.curl"
large_url=$(cut -d' ' -f2 "$work/large.urls")
large_digest=$(cut -d' ' -f1 "$work/large.urls")

# Each run is its own step, so that a failed check ends the script.
best_ferrio_large="" best_curl_large="" best_ferrio_small="" best_curl_small=""
for _ in 1 2 3; do
    seconds=$(ferrio_run large 1)
    best_ferrio_large=$(smaller "$seconds" "$best_ferrio_large")
    seconds=$(curl_run large curl -s -o "$work/curl/$large_digest" "$large_url")
    best_curl_large=$(smaller "$seconds" "$best_curl_large")
done
for _ in 1 2 3; do
    seconds=$(ferrio_run small "$jobs")
    best_ferrio_small=$(smaller "$seconds" "$best_ferrio_small")
    seconds=$(curl_run small curl -s -Z --parallel-max "$jobs" -K "$work/small.curl")
    best_curl_small=$(smaller "$seconds" "$best_curl_small")
done

rate() { echo "$1 $2" | awk '{printf "%.1f", $1 / $2}'; }
ratio() { echo "$1 $2" | awk '{printf "%.2f", $2 / $1}'; }
echo "## downloads over loopback into the cache, best of three runs"
echo "one file of ${large_mb} MiB: ferrio -download 1 ${best_ferrio_large}s" \
     "($(rate "$large_mb" "$best_ferrio_large") MiB/s); curl -s -o + sync ${best_curl_large}s" \
     "($(rate "$large_mb" "$best_curl_large") MiB/s); ratio $(ratio "$best_ferrio_large" "$best_curl_large")" \
     "(throughput ferrio / curl, goal >= 0.9)"
echo "${small_count} files of ${small_kb} KiB: ferrio -download ${jobs} ${best_ferrio_small}s" \
     "($(rate "$small_count" "$best_ferrio_small") files/s); curl -s -Z --parallel-max ${jobs} + sync" \
     "${best_curl_small}s ($(rate "$small_count" "$best_curl_small") files/s);" \
     "ratio $(ratio "$best_ferrio_small" "$best_curl_small") (throughput ferrio / curl, goal >= 0.5)"
