#!/usr/bin/env bash
# Times checking a large signed message (SHA-1 and SHA-256 signer infos, made by our
# signer) with our checker against `openssl smime -verify -noverify -binary` on the same
# bytes, and prints both best-of-five times and the ratio.
# Usage: bench/signed_message_compare_with_openssl.sh [MEGABYTES] (default 100).
# Builds a release tree in build/bench first.
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-100}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j3 --target signed_message_check_tool >/dev/null
tool=build/bench/bench/signed_message_check_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The best wall time of five runs.
seconds() {
    local best=""
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s.%N)
        "$@" >"$work/output" 2>&1
        end=$(date +%s.%N)
        best=$(echo "$start $end $best" | awk '{t = $2 - $1; if ($3 == "" || t < $3) print t; else print $3}')
    done
    echo "$best"
}

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Signed Message Benchmark" \
    -addext "keyUsage=digitalSignature" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
"$tool" sign "$work/cert.pem" "$work/key.pem" "$megabytes" "$work/message.eml"
cat "$work/message.eml" >/dev/null  # both read from the page cache
"$tool" check "$work/message.eml" "$work/cert.pem"
ours=$(seconds "$tool" check "$work/message.eml" "$work/cert.pem")
theirs=$(seconds openssl smime -verify -noverify -binary -in "$work/message.eml" -out /dev/null)
echo "openssl smime -verify -noverify -binary ${theirs}s, our checker ${ours}s, ratio $(echo "$ours $theirs" | awk '{printf "%.2f", $1 / $2}') (goal <= 1.2)"
