#pragma once
// The schema step from version 3 to version 4: SITES gains the column OtherSite, 0 in
// every existing row. The caller holds the transaction. Raises SQLite::Error.

struct sqlite3;

// Whether the upgrade writes its step-by-step debug messages.
enum class UpgradeMessages { Off, On };

void UpgradeSiteTable(sqlite3* connection, UpgradeMessages messages);
