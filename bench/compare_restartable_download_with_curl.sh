#!/usr/bin/env bash
# Times the restartable download handler on the HTTP client over sockets against
# DownloadToFile (libcurl) on the same 1 GiB URL of an in-process loopback content server
# (restartable_download_tool: best of three rounds each, every file checked against the
# server's bytes outside the timing), and prints the ratio (goal >= 0.8).
# Usage: bench/compare_restartable_download_with_curl.sh
# Needs about 2 GiB of the scratch folder's volume.
source "$(dirname "$0")/release_tree.sh" restartable_download_tool
"$bench_tools/restartable_download_tool" "$work"
