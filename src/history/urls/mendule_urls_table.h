#pragma once
// The MENDULEURLS table: one row per payload-file reference of a Mendule, (SiteId,
// MenduleId, Hash, Size, ManualDownload), ManualDownload 1 for a manual file. The
// Mendule table's operations call these so that a Mendule's rows in both tables change
// together; none opens a transaction. Failures raise SQLite::Error; statements are
// finalized on every path and never outlive the connection given.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_statement.h"
#include "history/urls/url_keys.h"
#include "model/records/mendule_record.h"

// Creates the table unless it exists.
void CreateMenduleUrlsTable(SQLiteConnection& connection);

// The references of one Mendule, each list in row order, duplicates kept.
struct MenduleFileReferences {
    std::vector<TextPair> Files;
    std::vector<TextPair> ManualFiles;
};

// Every reference of the site's Mendules through one statement, by MenduleId: a site's
// load reads them at once instead of one query per Mendule. Rows whose ManualDownload is
// neither 0 nor 1 belong to no list.
[[nodiscard]] std::unordered_map<std::uint32_t, MenduleFileReferences> LoadSiteMenduleUrls(
    SQLiteConnection& connection, std::uint32_t siteId);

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
