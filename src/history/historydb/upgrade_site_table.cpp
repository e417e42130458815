/*
 * Runs a single ALTER TABLE between two optional debug messages; a failing statement leaves by
 * exception, so the closing message stands for success.
 */
#include "history/historydb/upgrade_site_table.h"

#include "foundation/log/log_line.h"
#include "history/sqlite/sqlite_statement.h"

namespace {

void DebugMessage(UpgradeMessages messages, std::string_view text) {
    if (messages == UpgradeMessages::On && IsLogChannelEnabled("debug")) {
        LogLine("debug") << text;
    }
}

}  // namespace

void UpgradeSiteTable(sqlite3* connection, UpgradeMessages messages) {
    DebugMessage(messages, "Upgrade Site information");
    // SQLite accepts an added NOT NULL column only with a non-null default.
    ExecuteSQLite(connection, "alter table SITES Add Column OtherSite INTEGER NOT NULL DEFAULT 0");
    DebugMessage(messages, " Site information upgrade complete.");
}
