#!/usr/bin/env bash
# Times the site-list road, `ferrio -site list.txt`, over a generated site of MENDULES
# Mendules (MEGABYTES of digests) served by the loopback content server as the tool's
# support site, stage by stage: gather (start of the process to "Parsing sites...", the
# history load and the response file included), parse (to "Sites Parse completed."),
# save ("Saving history..." to "Saved."). Stage ends are the arrival times of those lines
# on the tool's standard output, which it flushes line by line. Against it: `curl -s -o` fetching the same full-site archive, plus the `sqlite3`
# command loading the rows the road saved (MENDULES, MENDULEURLS, URLS) from their dump
# into an empty file in one transaction. Prints the ratio of the whole road to that sum.
# Usage: bench/compare_site_road.sh [MENDULES [MEGABYTES]]  (defaults 10000 and 100)
# Builds the program and the tools in the release tree build/bench first.
source "$(dirname "$0")/release_tree.sh" ferrio site_road_tool
mendules=${1:-10000}
megabytes=${2:-100}
road_tool=$bench_tools/site_road_tool

"$road_tool" generate "$work/site" "$mendules" "$megabytes"
make_tool_folder
start_server "$work/urls" 2 "$road_tool" serve "$work/site" "$work/tool"
site_url=$(sed -n 1p "$work/urls")
full_url=$(sed -n 2p "$work/urls")

cd "$work/tool"
# The first run writes the list; only the generated site is then flagged for gathering.
"${ferrio_in_tool[@]}" -site list.txt -no-usehttps >"$work/first.out"
awk -v url="$site_url" '/^#/ {print; next}
    {sub(/^[A-Z]::/, index($0, "::" url) ? "G::" : "N::"); print}' list.txt >list.new
mv list.new list.txt
grep -q "^G::.*::${site_url}" list.txt || { echo "the site is not in the list" >&2; exit 1; }

# Every line of the road's output with the moment it arrived.
start=$(date +%s.%N)
"${ferrio_in_tool[@]}" -site list.txt -no-usehttps | while IFS= read -r line; do
    printf '%s %s\n' "$(date +%s.%N)" "$line"
done >"$work/road.out"
end=$(date +%s.%N)
stamp() { awk -v text="$1" 'index($0, text) {print $1; exit}' "$work/road.out"; }
parsing=$(stamp "Parsing sites...")
parsed=$(stamp "Sites Parse completed.")
saving=$(stamp "Saving history. Do not terminate")
saved=$(stamp "Saved.")
[ -n "$parsing" ] && [ -n "$parsed" ] && [ -n "$saving" ] && [ -n "$saved" ] ||
    { echo "the road did not run through:" >&2; cat "$work/road.out" >&2; exit 1; }
rows=$(sqlite3 Ferrio.db "select (select count(*) from MENDULES) || ' MENDULES, ' ||
    (select count(*) from MENDULEURLS) || ' MENDULEURLS, ' || (select count(*) from URLS) || ' URLS'")

# The same archive with curl, and the same rows with sqlite3.
curl_start=$(date +%s.%N)
curl -s -o "$work/full" "$full_url"
curl_end=$(date +%s.%N)
sqlite3 Ferrio.db ".dump MENDULES MENDULEURLS URLS" >"$work/rows.sql"
sqlite_start=$(date +%s.%N)
sqlite3 "$work/rows.db" <"$work/rows.sql"
sqlite_end=$(date +%s.%N)

span() { echo "$1 $2" | awk '{printf "%.3f", $2 - $1}'; }
road=$(span "$start" "$end")
theirs=$(echo "$curl_start $curl_end $sqlite_start $sqlite_end" | awk '{printf "%.3f", ($2 - $1) + ($4 - $3)}')
echo "## site-list road over one generated site: ${mendules} Mendules, $(du -sm "$work/site" | cut -f1) MB of digests; ${rows}"
echo "ferrio -site list.txt ${road}s: gather $(span "$start" "$parsing")s," \
     "parse $(span "$parsing" "$parsed")s, save $(span "$saving" "$saved")s," \
     "between parse and save $(span "$parsed" "$saving")s, after the save $(span "$saved" "$end")s"
echo "curl -s -o of the full-site archive $(span "$curl_start" "$curl_end")s" \
     "($(stat -c %s "$work/full") B); sqlite3 loading the saved rows $(span "$sqlite_start" "$sqlite_end")s"
echo "ratio $(ratio "$road" "$theirs") (road / (curl + sqlite3))"
