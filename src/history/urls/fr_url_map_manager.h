#pragma once
// FRUrlMapManager: the run's map of payload files, one UrlRecord per file in an
// automatic map (key size ":" hash) and a manual map (key "M:" size ":" hash), both in
// byte order of their keys, and their rows in the URLS table. Records enter from the
// scripts of gathered sites, from the history and from a read file list. Main thread
// only; SQLite failures raise SQLite::Error and leave the maps as they are by then.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "history/sqlite/sqlite_connection.h"
#include "history/urls/url_keys.h"
#include "history/urls/url_record.h"
#include "history/urls/verbosity.h"

using UrlMap = std::map<std::string, UrlRecord>;

struct DownloadTotals {
    std::uint64_t files = 0;
    // Saturates instead of wrapping.
    std::uint64_t bytes = 0;
};

class FRUrlMapManager {
public:
    // Two empty maps, both flags clear. Tests make their own; the tool uses Instance.
    FRUrlMapManager() = default;
    FRUrlMapManager(const FRUrlMapManager&) = delete;
    FRUrlMapManager& operator=(const FRUrlMapManager&) = delete;

    // The process-wide manager, made on first use and alive until the process ends.
    static FRUrlMapManager& Instance();

    UrlMap& Automatic() { return automatic_; }
    UrlMap& Manual() { return manual_; }
    const UrlMap& Automatic() const { return automatic_; }
    const UrlMap& Manual() const { return manual_; }
    // The automatic (manual) map's record of the file, or that map's end.
    UrlMap::iterator Find(std::string_view size, std::string_view hash);
    UrlMap::iterator FindManual(std::string_view size, std::string_view hash);
    // Stores the record under its key in the map of its kind, replacing any record held
    // there. Leaves the modified flag alone.
    UrlRecord& Store(DownloadKind kind, UrlRecord record);

    // Set whenever a record or a map changes in a way the next save must write.
    bool IsModified() const { return modified_; }
    void SetModified() { modified_ = true; }
    // A file list was read in this run: the history save keeps every row. Never cleared.
    bool UsingFileList() const { return usingFileList_; }
    void SetUsingFileList() { usingFileList_ = true; }

    // Reads every URLS row into the maps, replacing records under the same keys; the
    // maps are not emptied first and the modified flag stays as it is. Throws
    // std::out_of_range "SQLite integer value out of range" for a flag column outside 32
    // bits.
    void LoadFromDB(SQLiteConnection& connection);
    // When modified: writes the dirty records (never those from a file list), then
    // clears modified. Runs inside its caller's transaction.
    void SaveToDB(SQLiteConnection& connection);
    // Clears every record's used mark and sets modified.
    void ClearUsedMarks();
    // Unless a file list was read: deletes the rows of the records without the used
    // mark and drops those records, so no later save writes them again.
    void RemoveUnusedUrls(SQLiteConnection& connection, Verbosity verbosity);
    // Deletes every URLS row, empties both maps and sets modified.
    void DeleteAll(SQLiteConnection& connection);

    // The automatic files flagged "Y" and the sum of their sizes; a size that is not a
    // decimal number is reported ("critical" and the tool log) and counts as 0 bytes.
    [[nodiscard]] DownloadTotals GetDownloadTotals() const;

private:
    UrlMap& MapOf(DownloadKind kind) { return kind == DownloadKind::Manual ? manual_ : automatic_; }

    UrlMap automatic_;
    UrlMap manual_;
    bool modified_ = false;
    bool usingFileList_ = false;
};

// Creates the URLS table unless it exists.
void CreateUrlsTable(SQLiteConnection& connection);
