#!/usr/bin/env bash
# Times gathering one site with MakeMirrorArchive over loopback against `curl -s -o` of
# the same full-site archive followed by our own extraction of it, and reports the ratio
# (ours / theirs, goal <= 1.2) and the gatherer's peak memory at two site sizes (memory
# should stay flat as the site grows).
# Usage: bench/compare_gather_with_curl.sh [MB [FILE_KB]]  (defaults 1024 and 256)
# Builds a release tree in build/bench first; needs about 4 x MB of /tmp and 3 x MB of
# memory for the in-process server.
set -euo pipefail
cd "$(dirname "$0")/.."
site_mb=${1:-1024}
file_kb=${2:-256}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench --target gather_tool -j3 >/dev/null
tool=$(pwd)/build/bench/bench/gather_tool
work=$(mktemp -d)
server=""
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Runs the command three times after a fresh start of its output folders; prints the best
# wall time in seconds and the largest resident set in kilobytes.
measure() {
    local best="" memory=0
    for _ in 1 2 3; do
        rm -rf "$work/out" && mkdir -p "$work/out/archives" "$work/out/temp" "$work/out/tree"
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
        read -r seconds kilobytes <"$work/time"
        best=$(echo "$seconds $best" | awk '{if ($2 == "" || $1 < $2) print $1; else print $2}')
        memory=$((kilobytes > memory ? kilobytes : memory))
    done
    echo "$best $memory"
}
ratio() { echo "$1 $2" | awk '{printf "%.2f", $1 / $2}'; }

# Starts the server for a site of the size and waits for its two URLs.
serve() {
    "$tool" serve "$1" "$file_kb" >"$work/urls" &
    server=$!
    until [ "$(wc -l <"$work/urls")" -ge 2 ]; do
        kill -0 "$server" || { echo "server failed" >&2; exit 1; }
        sleep 0.2
    done
    gather_url=$(sed -n 1p "$work/urls")
    full_url=$(sed -n 2p "$work/urls")
}
stop_server() { kill "$server"; wait "$server" || true; server=""; }

echo "## gather of a site in files of ${file_kb} KB over loopback"
for size in $((site_mb / 4)) "$site_mb"; do
    serve "$size"
    read -r ours_time ours_memory < <(measure "$tool" gather "$gather_url" "$work/out/archives" "$work/out/temp")
    read -r theirs_time theirs_memory < <(measure sh -c \
        "curl -s -o '$work/out/full' '$full_url' && '$tool' extract '$work/out/full' '$work/out/tree'")
    stop_server
    echo "${size} MB: gather ${ours_time}s (peak ${ours_memory} KB); curl + extraction ${theirs_time}s" \
         "(peak ${theirs_memory} KB); ratio $(ratio "$ours_time" "$theirs_time") (goal <= 1.2)"
done
