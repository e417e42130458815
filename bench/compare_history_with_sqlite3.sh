#!/usr/bin/env bash
# Times saving and loading the history tables through the history's own SQLite layer
# (50,000 MENDULES, 150,000 MENDULEURLS and 150,000 URLS rows, one exclusive transaction)
# against the sqlite3 command running the same rows as SQL in one transaction, and
# reading them back with sqlite3. Checks that both files hold the same rows, then prints
# the ratios. Usage: bench/compare_history_with_sqlite3.sh. Builds a release tree in
# build/bench first.
source "$(dirname "$0")/release_tree.sh" history_tables_tool
tool=$bench_tools/history_tables_tool
cd "$work"

# Each timed run starts from a fresh copy of the file named by $fresh (none when empty),
# so every save writes the same rows.
before_each_run() {
    rm -f ours.db theirs.db
    if [ -n "$fresh" ]; then cp "$fresh" theirs.db; fi
}
round() { echo "$1" | awk '{printf "%.3f", $1}'; }
sqlite_rows() {
    sqlite3 "$1" "select * from MENDULES order by SiteId, MenduleId;
                  select * from MENDULEURLS order by SiteId, MenduleId, Hash, Size;
                  select * from URLS order by Size, Hash;"
}

"$tool" sql >rows.sql
"$tool" create empty.db

fresh=""
ours_save=$(seconds "$tool" save ours.db)
fresh=empty.db
sqlite_save=$(seconds sh -c 'sqlite3 theirs.db <rows.sql')

# Both files hold the same rows.
rm -f ours.db theirs.db
"$tool" save ours.db
cp empty.db theirs.db
sqlite3 theirs.db <rows.sql
cmp <(sqlite_rows ours.db) <(sqlite_rows theirs.db) >/dev/null ||
    { echo "the saved rows differ from those sqlite3 inserted" >&2; exit 1; }
cp ours.db saved.db

fresh=""
ours_load=$(seconds sh -c "cp saved.db ours.db && '$tool' load ours.db")
sqlite_load=$(seconds sh -c 'cp saved.db theirs.db && sqlite3 theirs.db "select * from MENDULES; select * from MENDULEURLS; select * from URLS;"')

echo "## history tables: 50,000 MENDULES + 150,000 MENDULEURLS + 150,000 URLS rows, best of five runs"
echo "save: ours $(round "$ours_save")s; sqlite3 with the same inserts in one transaction $(round "$sqlite_save")s;" \
     "ratio $(ratio "$ours_save" "$sqlite_save") (goal <= 1.3)"
echo "load: ours $(round "$ours_load")s; sqlite3 selecting every row $(round "$sqlite_load")s;" \
     "ratio $(ratio "$ours_load" "$sqlite_load")"
