# Sourced by every benchmark script: strict mode, the project root as working folder, a
# release build of the named targets in build/bench (or the tree that FERRIO_BENCH_TREE
# names), a scratch folder removed at exit, and the timing helpers the scripts share.
# Usage: source "$(dirname "$0")/release_tree.sh" TARGET...
# Gives: $bench_tools (the benchmark tools' folder), $ferrio (the release program), $work,
# and the helpers below.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bench_tree=${FERRIO_BENCH_TREE:-$PWD/build/bench}
cmake -S . -B "$bench_tree" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$bench_tree" -j3 --target "$@" >/dev/null
bench_tools=$bench_tree/bench
ferrio=$bench_tree/src/tool/ferrio
work=$(mktemp -d)
server=""
trap 'stop_server; rm -rf "$work"' EXIT

# Starts a benchmark server in the background, its output in FILE, and waits until FILE
# holds LINES lines: the servers print their addresses once they listen. One server at a
# time; `stop_server` ends it (the exit does too).
# Usage: start_server FILE LINES COMMAND...
start_server() {
    local file=$1 lines=$2
    shift 2
    "$@" >"$file" &
    server=$!
    until [ "$(wc -l <"$file")" -ge "$lines" ]; do
        kill -0 "$server" 2>/dev/null || { echo "server failed: $*" >&2; exit 1; }
        sleep 0.2
    done
}
stop_server() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    server=""
}

# The smaller of two numbers; an empty second one counts as none.
smaller() { echo "$1 $2" | awk '{if ($2 == "" || $1 < $2) print $1; else print $2}'; }

# Runs before each timed run of `seconds` and `measure`; a script redefines it to reset
# what a run leaves behind.
before_each_run() { :; }

# The best wall time of five runs of the command. Its output and errors go to a file: GNU
# grep stops at the first match when its output is /dev/null, and would then not read the
# file; openssl reports a verification on its error stream.
seconds() {
    local best=""
    for _ in 1 2 3 4 5; do
        before_each_run
        local start end
        start=$(date +%s.%N)
        "$@" >"$work/output" 2>&1
        end=$(date +%s.%N)
        best=$(smaller "$(echo "$start $end" | awk '{print $2 - $1}')" "$best")
    done
    echo "$best"
}

# The best wall time of three runs of the command and its largest peak memory in KiB,
# as "SECONDS KIB"; its output goes to $work/output.
measure() {
    local best="" memory=0
    for _ in 1 2 3; do
        before_each_run
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/output"
        local seconds kilobytes
        read -r seconds kilobytes <"$work/time"
        best=$(smaller "$seconds" "$best")
        memory=$((kilobytes > memory ? kilobytes : memory))
    done
    echo "$best $memory"
}

# Ferrio run from a tool folder of its own, $work/tool, in a bare environment: a command
# line (an array, so that `measure` can run it too), after `make_tool_folder` made the
# folder. Usage: make_tool_folder; "${ferrio_in_tool[@]}" ARGUMENT...
make_tool_folder() {
    mkdir -p "$work/tool"
    cp "$ferrio" "$work/tool/ferrio"
}
ferrio_in_tool=(env -i -C "$work/tool" TZ=UTC PATH=/usr/bin:/bin HOME="$work/tool"
    FERRIO_REGISTRY_DIR="$work/tool/registry" ./ferrio)

# A / B with two decimals.
ratio() { echo "$1 $2" | awk '{printf "%.2f", $1 / $2}'; }
