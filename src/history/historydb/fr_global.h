#pragma once
// FRGlobal: the run's configuration connection to the history database. InitializeDB
// opens (or creates) the file, gives a new file its CONFIG table and version row, and
// checks an existing file's version: version 4 is used as it is, version 3 is upgraded
// in place, anything else raises BadDBVer and leaves the file untouched. Every change
// runs in one exclusive transaction, so a failure leaves the file as it was. Main
// thread only; messages go to the given tool logger and the "debug"/"critical"
// channels. Library failures raise SQLite::Error.

#include <string_view>

#include "history/historydb/upgrade_site_table.h"
#include "history/sqlite/sqlite_connection.h"
#include "history/toollog/tool_logger.h"

class FRGlobal {
public:
    // Reports through the process-wide tool logger.
    FRGlobal();
    // The logger must outlive the record.
    explicit FRGlobal(ToolLogger& logger);
    FRGlobal(const FRGlobal&) = delete;
    FRGlobal& operator=(const FRGlobal&) = delete;

    // path: UTF-8 path of Ferrio.db. A connection held before is closed.
    void InitializeDB(std::string_view path, UpgradeMessages messages);
    // Reads every DBVer row; refuses the file when one is missing or unknown, before
    // anything changes, and upgrades a version-3 file once.
    void CheckDBVersion(UpgradeMessages messages);
    // Inserts or updates the DBVer row(s) to the current version.
    void WriteDBVersion();
    // Upgrades a file of the given version to the current one in one exclusive
    // transaction; rolled back as a whole on failure.
    void UpgradeDB(std::string_view version, UpgradeMessages messages);

    sqlite3* GetConnection() const { return connection_.Get(); }

private:
    ToolLogger& logger_;
    SQLiteConnection connection_;
};
