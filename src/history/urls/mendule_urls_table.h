#pragma once
// The MENDULEURLS table: one row per payload-file reference of a Mendule, (SiteId,
// MenduleId, Hash, Size, ManualDownload), ManualDownload 1 for a manual file. The
// Mendule table's operations call these so that a Mendule's rows in both tables change
// together; none opens a transaction. Failures raise SQLite::Error; statements are
// finalized on every path and never outlive the connection given.

#include <cstdint>
#include <vector>

#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_statement.h"
#include "history/urls/url_keys.h"
#include "model/records/mendule_record.h"

// Creates the table unless it exists.
void CreateMenduleUrlsTable(SQLiteConnection& connection);

// Reads the references of many Mendules through one statement, prepared at first use.
class MenduleUrlsReader {
public:
    explicit MenduleUrlsReader(SQLiteConnection& connection) : connection_(connection) {}
    // Appends (Hash, Size) of the Mendule's rows of the kind, in row order, duplicates
    // kept.
    void Load(std::vector<TextPair>& files, std::uint32_t siteId, std::uint32_t menduleId,
              DownloadKind kind);

private:
    SQLiteConnection& connection_;
    SQLiteStatement select_;
};

// Writes the references of many Mendules through one statement, prepared at the first
// list that is not empty.
class MenduleUrlsWriter {
public:
    explicit MenduleUrlsWriter(SQLiteConnection& connection) : connection_(connection) {}
    // One row per (hash, size) pair; an empty list touches nothing.
    void Save(const std::vector<TextPair>& files, std::uint32_t siteId, std::uint32_t menduleId,
              DownloadKind kind);

private:
    SQLiteConnection& connection_;
    SQLiteStatement replace_;
};

// One Mendule's references, through a statement of their own.
void LoadMenduleUrls(std::vector<TextPair>& files, SQLiteConnection& connection,
                     std::uint32_t siteId, std::uint32_t menduleId, DownloadKind kind);
void SaveMenduleUrls(const std::vector<TextPair>& files, SQLiteConnection& connection,
                     std::uint32_t siteId, std::uint32_t menduleId, DownloadKind kind);

void DeleteSiteMenduleUrls(SQLiteConnection& connection, std::uint32_t siteId);
void DeleteAllMenduleUrls(SQLiteConnection& connection);
