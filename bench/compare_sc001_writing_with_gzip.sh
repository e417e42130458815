#!/usr/bin/env bash
# Times writing a "##SC001" file on every core and on one core (taskset -c 0) against
# gzip -6 on the same mixed data, checks the output with zlib's own inflate (Python's
# zlib) and with Ferrio's reader, and prints the ratios (ours / gzip's).
# Usage: bench/compare_sc001_writing_with_gzip.sh [FILE_MB [EARLIER_SC001_TOOL]]
# FILE_MB defaults to 500; EARLIER_SC001_TOOL, an sc001_tool built from an earlier
# commit, is timed on one core too, in turns with ours. Needs about 3 x FILE_MB of /tmp.
source "$(dirname "$0")/release_tree.sh" sc001_tool
file_mb=${1:-500}
earlier=${2:-}
tool=$bench_tools/sc001_tool

# Inflates the zlib stream after the 12-byte header with zlib and compares it with the
# input, without holding either in memory.
inflate_matches() {
    python3 - "$1" "$2" <<'EOF'
import sys, zlib
inflater = zlib.decompressobj()
with open(sys.argv[1], "rb") as compressed, open(sys.argv[2], "rb") as original:
    compressed.read(12)
    while chunk := compressed.read(1 << 20):
        out = inflater.decompress(chunk)
        if original.read(len(out)) != out:
            sys.exit("zlib inflates to other bytes")
    out = inflater.flush()
    if original.read(len(out)) != out or not inflater.eof or original.read(1):
        sys.exit("zlib inflates to other bytes")
EOF
}

# One run on core 0: prints the wall time and the processor time (user + system).
one_core_run() {
    /usr/bin/time -f "%e %U %S" -o "$work/time" taskset -c 0 "$@" >"$work/output"
    awk '{printf "%s %.2f\n", $1, $2 + $3}' "$work/time"
}

"$tool" generate "$work/data" "$file_mb"
read -r gzip_time _ < <(measure sh -c "gzip -6 -c '$work/data' > '$work/data.gz'")
read -r all_time all_memory < <(measure "$tool" compress "$work/data" "$work/all.sc")
# On one core, taken in turns with the earlier writer, so that a change of load on the
# machine meets both alike.
one_wall="" one_cpu="" earlier_wall="" earlier_cpu=""
for _ in 1 2 3; do
    read -r wall cpu < <(one_core_run "$tool" compress "$work/data" "$work/one.sc")
    one_wall=$(smaller "$wall" "$one_wall") one_cpu=$(smaller "$cpu" "$one_cpu")
    if [[ -n "$earlier" ]]; then
        read -r wall cpu < <(one_core_run "$earlier" compress "$work/data" "$work/earlier.sc")
        earlier_wall=$(smaller "$wall" "$earlier_wall") earlier_cpu=$(smaller "$cpu" "$earlier_cpu")
    fi
done

inflate_matches "$work/all.sc" "$work/data"
"$tool" decompress "$work/all.sc" "$work/out"
cmp "$work/data" "$work/out"
cmp "$work/all.sc" "$work/one.sc"
gzip_size=$(stat -c %s "$work/data.gz")
ours_size=$(stat -c %s "$work/all.sc")

echo "## writing ${file_mb} MB of mixed text, random and record bytes as \"##SC001\" ($(nproc) cores)"
echo "all cores: gzip -6 ${gzip_time}s, ##SC001 ${all_time}s (${all_memory} KB)," \
    "ratio $(ratio "$all_time" "$gzip_time") (goal <= 0.3)"
echo "one core:  ##SC001 ${one_wall}s (processor ${one_cpu}s), ratio $(ratio "$one_wall" "$gzip_time")"
if [[ -n "$earlier" ]]; then
    echo "one core, earlier writer: ${earlier_wall}s (processor ${earlier_cpu}s), ratio" \
        "ours/earlier $(ratio "$one_wall" "$earlier_wall")" \
        "(processor $(ratio "$one_cpu" "$earlier_cpu")) (goal <= 1)"
fi
size_ratio=$(echo "$ours_size $gzip_size" | awk '{printf "%.4f", $1 / $2}')
echo "size: gzip -6 ${gzip_size} B, ##SC001 ${ours_size} B, ratio ${size_ratio}" \
    "(goal within 1%); zlib and Ferrio's reader give back the input; one core and all cores" \
    "write the same bytes"
