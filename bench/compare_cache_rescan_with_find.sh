#!/usr/bin/env bash
# Times the download cache's rescan of a folder of unchanged files (the index loaded from
# FerrioCache.db, every last-write time equal to the indexed one) against
# `find -maxdepth 1 -printf '%T@'` listing the same files with their times, and checks
# that the rescan read no file bytes. Prints the ratio (goal <= 3) and, apart, the index
# load and save around the rescan.
# Usage: bench/compare_cache_rescan_with_find.sh [FILES [BYTES]]  (defaults 10000 and 16384)
# Builds the tool in the release tree build/bench first.
source "$(dirname "$0")/release_tree.sh" cache_rescan_tool
files=${1:-10000}
bytes=${2:-16384}
tool=$bench_tools/cache_rescan_tool
mkdir "$work/cache"

"$tool" fill "$work/cache" "$files" "$bytes"
# The first run indexes every file; the runs after it find nothing changed.
read -r _ _ _ first _ _ _ indexed _ _ < <("$tool" rescan "$work/cache" "$work/FerrioCache.db")

# Best of five: the rescan's own seconds, the load and save around it, the bytes read.
best_rescan="" best_load="" best_save="" read_bytes=0
for _ in 1 2 3 4 5; do
    read -r _ load _ rescan _ save _ entries _ got < <("$tool" rescan "$work/cache" "$work/FerrioCache.db")
    [ "$entries" -eq "$files" ] || { echo "the index holds $entries entries, not $files" >&2; exit 1; }
    best_rescan=$(smaller "$rescan" "$best_rescan")
    best_load=$(smaller "$load" "$best_load")
    best_save=$(smaller "$save" "$best_save")
    read_bytes=$((got > read_bytes ? got : read_bytes))
done

best_find=$(seconds find "$work/cache" -maxdepth 1 -type f -printf '%T@ %p\n')

echo "## cache rescan of ${files} unchanged files of ${bytes} bytes, best of five runs"
echo "first indexing (every file hashed): ${first}s for ${indexed} files"
echo "rescan ${best_rescan}s; find -printf '%T@' ${best_find}s;" \
     "ratio $(ratio "$best_rescan" "$best_find") (goal <= 3);" \
     "bytes read during the rescan: ${read_bytes} (goal 0)"
echo "around it: index load ${best_load}s, index save ${best_save}s"
