#!/usr/bin/env bash
# Times `ferrio -cligather` exchanging a request for one site of MB megabytes (files of
# FILE_KB kilobytes) served over loopback against `curl -s -o` of the same full-site
# archive followed by `tar czf` of it, and prints the ratio (ours / theirs, goal <= 0.5).
# Every response is checked: it holds one mirror archive whose "__fullsite" member is
# byte for byte what curl fetched.
# Usage: bench/compare_cligather_with_curl.sh [MB [FILE_KB]]  (defaults 300 and 256)
# Needs about 6 x MB of $TMPDIR (or /tmp) and 3 x MB of memory for the in-process server.
source "$(dirname "$0")/release_tree.sh" ferrio gather_tool
site_mb=${1:-300}
file_kb=${2:-256}
tool=$bench_tools/gather_tool

start_server "$work/urls" 2 "$tool" serve "$site_mb" "$file_kb"
gather_url=$(sed -n 1p "$work/urls")
full_url=$(sed -n 2p "$work/urls")

mkdir -p "$work/theirs"
make_tool_folder
request="<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<FerrioRequest><Sites><Site><URL>${gather_url}</URL><Version>0</Version></Site></Sites>
<WebUISites></WebUISites></FerrioRequest>"
# The exchange deletes its request; each run starts from a fresh one and no response.
before_each_run() {
    printf '%s\n' "$request" >"$work/tool/FerrioRequest.xml"
    rm -f "$work/tool/FerrioResponse"
}
read -r ours_time ours_memory < <(measure "${ferrio_in_tool[@]}" -cligather -no-usehttps)
mv "$work/tool/FerrioResponse" "$work/FerrioResponse"

before_each_run() { rm -f "$work/theirs/"*; }
read -r theirs_time theirs_memory < <(measure sh -c \
    "curl -s -o '$work/theirs/full' '$full_url' && tar czf '$work/theirs/full.tgz' -C '$work/theirs' full")

# The last response holds the site's mirror archive, whose "__fullsite" is curl's file.
mkdir "$work/check" "$work/check/site"
"$tool" extract "$work/FerrioResponse" "$work/check"
archives=("$work/check"/archive_*)
[ "${#archives[@]}" -eq 1 ] || { echo "the response holds ${#archives[@]} archives" >&2; exit 1; }
"$tool" extract "${archives[0]}" "$work/check/site"
cmp -s "$work/check/site/__fullsite" "$work/theirs/full" ||
    { echo "the response's __fullsite differs from curl's file" >&2; exit 1; }

echo "## -cligather of one site of ${site_mb} MB in files of ${file_kb} KB over loopback"
echo "ferrio -cligather ${ours_time}s (peak ${ours_memory} KB, response" \
     "$(stat -c %s "$work/FerrioResponse") B); curl + tar czf ${theirs_time}s" \
     "(peak ${theirs_memory} KB, $(stat -c %s "$work/theirs/full.tgz") B);" \
     "ratio $(ratio "$ours_time" "$theirs_time") (goal <= 0.5)"
