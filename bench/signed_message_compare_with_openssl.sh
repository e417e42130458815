#!/usr/bin/env bash
# Times checking a large signed message (SHA-1 and SHA-256 signer infos, made by our
# signer) with our checker against `openssl smime -verify -noverify -binary` on the same
# bytes, and prints both best-of-five times and the ratio.
# Usage: bench/signed_message_compare_with_openssl.sh [MEGABYTES] (default 100).
# Builds a release tree in build/bench first.
source "$(dirname "$0")/release_tree.sh" signed_message_check_tool
megabytes=${1:-100}
tool=$bench_tools/signed_message_check_tool

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Signed Message Benchmark" \
    -addext "keyUsage=digitalSignature" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
"$tool" sign "$work/cert.pem" "$work/key.pem" "$megabytes" "$work/message.eml"
cat "$work/message.eml" >/dev/null  # both read from the page cache
"$tool" check "$work/message.eml" "$work/cert.pem"
ours=$(seconds "$tool" check "$work/message.eml" "$work/cert.pem")
theirs=$(seconds openssl smime -verify -noverify -binary -in "$work/message.eml" -out /dev/null)
echo "openssl smime -verify -noverify -binary ${theirs}s, our checker ${ours}s, ratio $(ratio "$ours" "$theirs") (goal <= 1.2)"
