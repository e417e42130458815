#!/bin/sh
# Times `ferrio -help` from start to exit against /bin/true: RUNS runs of each, best and
# mean in milliseconds. Usage: bench/ferrio_startup.sh [PROGRAM] [RUNS]
# (PROGRAM defaults to the release build, build/bench/src/tool/ferrio).
set -eu
program=${1:-build/bench/src/tool/ferrio}
runs=${2:-200}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/ferrio"
export FERRIO_REGISTRY_DIR="$folder/registry"

measure() {
    best=999999999
    total=0
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        took=$((end - start))
        total=$((total + took))
        [ "$took" -lt "$best" ] && best=$took
        i=$((i + 1))
    done
    echo "$(printf '%-14s' "$1") best $((best / 1000)) us, mean $((total / runs / 1000)) us"
}

cd "$folder"
measure /bin/true
measure ./ferrio -help
