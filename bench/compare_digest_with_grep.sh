#!/usr/bin/env bash
# Times splitting a synthetic multipart/digest of many small messages through the MIME
# toolkit against `grep -c ''` over the same bytes, and prints the ratio.
# Usage: bench/compare_digest_with_grep.sh [MEGABYTES] (default 200). Builds a release
# tree in build/bench first.
source "$(dirname "$0")/release_tree.sh" mime_digest_tool
megabytes=${1:-200}
tool=$bench_tools/mime_digest_tool

"$tool" generate "$work/digest" "$megabytes"
cat "$work/digest" >/dev/null  # both read from the page cache
grep_time=$(seconds grep -c '' "$work/digest")
split_time=$(seconds "$tool" split "$work/digest")
echo "digest: ${megabytes} MB, $("$tool" split "$work/digest")"
echo "grep -c '' ${grep_time}s, digest split ${split_time}s, ratio $(ratio "$split_time" "$grep_time") (goal <= 4)"
