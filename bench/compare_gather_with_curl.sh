#!/usr/bin/env bash
# Times gathering one site with MakeMirrorArchive over loopback against `curl -s -o` of
# the same full-site archive followed by our own extraction of it, and reports the ratio
# (ours / theirs; goal <= 2.5 on disk, <= 1.5 on a RAM disk with TMPDIR=/dev/shm) and the
# gatherer's peak memory at two site sizes (memory should stay flat as the site grows).
# The gather also packs the fetched archive and the unpacked files into its mirror archive,
# so a second baseline adds `tar cf` of that folder.
# Usage: bench/compare_gather_with_curl.sh [MB [FILE_KB]]  (defaults 1024 and 256)
# Builds a release tree in build/bench first; needs about 4 x MB of /tmp and 3 x MB of
# memory for the in-process server.
source "$(dirname "$0")/release_tree.sh" gather_tool
site_mb=${1:-1024}
file_kb=${2:-256}
tool=$bench_tools/gather_tool

# Each timed run starts with fresh output folders.
before_each_run() {
    rm -rf "$work/out" && mkdir -p "$work/out/archives" "$work/out/temp" "$work/out/tree"
}

# Starts the server for a site of the size and waits for its two URLs.
serve() {
    start_server "$work/urls" 2 "$tool" serve "$1" "$file_kb"
    gather_url=$(sed -n 1p "$work/urls")
    full_url=$(sed -n 2p "$work/urls")
}

echo "## gather of a site in files of ${file_kb} KB over loopback"
for size in $((site_mb / 4)) "$site_mb"; do
    serve "$size"
    read -r ours_time ours_memory < <(measure "$tool" gather "$gather_url" "$work/out/archives" "$work/out/temp")
    read -r theirs_time theirs_memory < <(measure sh -c \
        "curl -s -o '$work/out/full' '$full_url' && '$tool' extract '$work/out/full' '$work/out/tree'")
    read -r packed_time _ < <(measure sh -c \
        "curl -s -o '$work/out/tree/__fullsite' '$full_url' &&
         '$tool' extract '$work/out/tree/__fullsite' '$work/out/tree' &&
         tar cf '$work/out/archives/site.tar' -C '$work/out/tree' .")
    stop_server
    echo "${size} MB: gather ${ours_time}s (peak ${ours_memory} KB); curl + extraction ${theirs_time}s" \
         "(peak ${theirs_memory} KB); ratio $(ratio "$ours_time" "$theirs_time") (goal <= 2.5, RAM disk <= 1.5);" \
         "curl + extraction + tar cf ${packed_time}s, ratio $(ratio "$ours_time" "$packed_time")"
done
