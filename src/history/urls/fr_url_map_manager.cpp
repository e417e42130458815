/*
 * Holds payload file records in two maps and moves them between memory and the URLS table. Loading
 * builds clean records from the rows; saving writes back the dirty ones, and only while the
 * manager's modified flag is set. Unused files are dropped in steps: ClearUsedMarks unmarks every
 * record, the files still referenced are marked again, and RemoveUnusedUrls deletes the rest from
 * table and map. That removal has to come before the save it belongs to.
 */
#include "history/urls/fr_url_map_manager.h"

#include <limits>
#include <utility>

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/numerals.h"
#include "foundation/text/outside_text.h"
#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_parameters.h"
#include "history/sqlite/sqlite_statement.h"
#include "history/toollog/tool_logger.h"

namespace {

bool DebugEnabled() { return IsLogChannelEnabled("debug"); }

bool VerboseDebugEnabled(Verbosity verbosity) {
    return verbosity == Verbosity::Verbose && DebugEnabled();
}

// The parameter numbers follow the column list of the statement in SaveToDB, so the two must
// change together.
void BindUrlRow(SQLiteStatement& replace, const UrlRecord& record, DownloadKind kind) {
    BindSQLiteText(replace, 1, record.Url);
    BindSQLiteText(replace, 2, record.Size);
    BindSQLiteText(replace, 3, record.Hash);
    BindSQLiteText(replace, 4, record.HashAlgorithm);
    // The column holds whole seconds while the record counts in millionths: 1,500,999,999 is
    // stored as 1500. A record without a time stores NULL.
    BindSQLiteOptionalTime(replace, 5, record.DownloadTime);
    BindSQLiteInt(replace, 6, record.Downloaded ? 1 : 0);
    BindSQLiteInt(replace, 7, kind == DownloadKind::Manual ? 1 : 0);
}

}  // namespace

// The primary key over Size and Hash is what makes the "replace into" of SaveToDB overwrite a
// file's earlier row instead of adding a second one.
void CreateUrlsTable(SQLiteConnection& connection) {
    ExecuteSQLite(
        connection.Get(),
        "create table if not exists URLS (   URL\t\t\tTEXT NOT NULL,   Size\t\t\tTEXT NOT "
        "NULL,   Hash\t\t\tTEXT NOT NULL, \t HashAlg\t\tTEXT NOT NULL, \t "
        "downloadTime\tTEXT, \t downloaded\t\tINTEGER NOT NULL,   manualDownload INTEGER "
        "NOT NULL,   PRIMARY KEY ( Size, Hash ) )");
}

FRUrlMapManager& FRUrlMapManager::Instance() {
    static FRUrlMapManager manager;
    return manager;
}

UrlMap::iterator FRUrlMapManager::Find(std::string_view size, std::string_view hash) {
    return automatic_.find(UrlKey(size, hash));
}

UrlMap::iterator FRUrlMapManager::FindManual(std::string_view size, std::string_view hash) {
    return manual_.find(ManualUrlKey(size, hash));
}

UrlRecord& FRUrlMapManager::Store(DownloadKind kind, UrlRecord record) {
    // The key is built in its own statement because it reads Size and Hash, which the move below
    // may leave empty.
    std::string key = UrlKeyOfKind(kind, record.Size, record.Hash);
    return MapOf(kind).insert_or_assign(std::move(key), std::move(record)).first->second;
}

void FRUrlMapManager::ClearUsedMarks() {
    for (UrlMap* map : {&automatic_, &manual_}) {
        for (auto& entry : *map) entry.second.Used = false;
    }
    // The flag is set even when both maps are empty.
    modified_ = true;
}

DownloadTotals FRUrlMapManager::GetDownloadTotals() const {
    DownloadTotals totals;
    for (const auto& [key, record] : automatic_) {
        // The comparison is exact, so a lower-case "y" does not count.
        if (record.DownloadFlag != "Y") continue;
        // Counted before the size is parsed, so a file with an invalid size is still one of the
        // files.
        ++totals.files;
        std::uint64_t size = 0;
        if (ScanDecimalUInt64(record.Size, size) != NumeralStatus::Ok) {
            const std::string url = QuoteOutsideText(record.Url);
            const std::string sizeText = QuoteOutsideText(record.Size);
            if (IsLogChannelEnabled("critical")) {
                LogLine("critical")
                    << "FrUrlManager Url: " << url << " has invalid size " << sizeText;
            }
            // Reported to the tool log whether or not the "critical" channel is enabled.
            LogError(FormatText(LiteralFormatText("Url: {url} has invalid size {size}")
                                    .Append(url)
                                    .Append(sizeText))
                         .view());
            continue;
        }
        // Unsigned addition would wrap to a small total, so the sum is tested first. With the
        // total at 18446744073709551615, one more byte leaves it there.
        totals.bytes = CanAddUInt64(totals.bytes, size) ? totals.bytes + size
                                                        : std::numeric_limits<std::uint64_t>::max();
    }
    return totals;
}

void FRUrlMapManager::LoadFromDB(SQLiteConnection& connection) {
    SQLiteStatement select = PrepareSQLite(
        connection.Get(),
        "select  URL, Size, Hash, HashAlg, downloadTime, downloaded, manualDownload from URLS ");
    // SQLite keeps a row's text only until the next Step or Reset, so each record is built in the
    // same turn that reads its columns.
    while (select.Step() == SQLiteStatement::Row) {
        const std::string_view url = ReadNullableTextColumn(select, 0).value_or("");
        const std::string_view size = ReadNullableTextColumn(select, 1).value_or("");
        const std::string_view hash = ReadNullableTextColumn(select, 2).value_or("");
        const std::string_view hashAlgorithm = ReadNullableTextColumn(select, 3).value_or("");
        // A row without a time loads as downloaded at the epoch, so it saves back as 0.
        const TimeInterval downloadTime = ReadNullableTimeColumn(select, 4).value_or(0);
        const bool downloaded = ColumnSQLiteBool(select, 5);
        const DownloadKind kind =
            ColumnSQLiteBool(select, 6) ? DownloadKind::Manual : DownloadKind::Automatic;
        // The record is clean because its row already holds these values; a save skips it until
        // something makes it dirty.
        Store(kind,
              UrlRecord(url, size, hashAlgorithm, hash, RecordChange::Clean, downloadTime,
                        downloaded ? DownloadState::Downloaded : DownloadState::NotDownloaded));
    }
    select.Reset();
}

void FRUrlMapManager::SaveToDB(SQLiteConnection& connection) {
    if (DebugEnabled()) LogLine("debug") << ">>FRUrlMapManager::save";
    // An unmodified manager returns here, so its trace has the opening line without a closing one.
    if (!modified_) return;
    if (DebugEnabled()) LogLine("debug") << "modified";
    SQLiteStatement replace = PrepareSQLite(
        connection.Get(),
        "replace into URLS ( URL, Size, Hash, HashAlg, downloadTime, downloaded, manualDownload ) "
        "values            ( ?, ?, ?, ? , ?, ?, ? ) ");
    for (const DownloadKind kind : {DownloadKind::Automatic, DownloadKind::Manual}) {
        for (const auto& entry : MapOf(kind)) {
            const UrlRecord& record = entry.second;
            // Both conditions are per record. Writing does not clear Dirty, so the next modified
            // save writes the same records again.
            if (!record.Dirty || record.FromFileList) continue;
            BindUrlRow(replace, record, kind);
            replace.Step();
            // SQLite refuses new bindings on a stepped statement until it is reset.
            replace.Reset();
        }
    }
    // Reached only when all the writes succeeded; an error thrown earlier leaves the flag set, so
    // a later save tries again.
    modified_ = false;
    if (DebugEnabled()) LogLine("debug") << "<<FRUrlMapManager::save";
}

void FRUrlMapManager::RemoveUnusedUrls(SQLiteConnection& connection, Verbosity verbosity) {
    if (usingFileList_) {
        if (DebugEnabled()) LogLine("debug") << "Using FileList. No unused check.";
        return;
    }
    if (VerboseDebugEnabled(verbosity)) LogLine("debug") << "Removing unused URLs...";
    SQLiteStatement remove =
        PrepareSQLite(connection.Get(), "delete from URLS where Hash=? and Size=?");
    for (UrlMap* map : {&automatic_, &manual_}) {
        // The loop header has no increment: a kept record advances by ++entry, a removed one by
        // the iterator that erase returns.
        for (auto entry = map->begin(); entry != map->end();) {
            const UrlRecord& record = entry->second;
            if (record.Used) {
                ++entry;
                continue;
            }
            if (VerboseDebugEnabled(verbosity)) {
                LogLine("debug") << "Deleting hash=" << record.Hash << " size=" << record.Size;
            }
            // The hash is bound first here, the reverse of the size-then-hash order used in the
            // map keys.
            BindSQLiteText(remove, 1, record.Hash);
            BindSQLiteText(remove, 2, record.Size);
            remove.Step();
            remove.Reset();
            // A record left in the map would be written back by the save that follows.
            entry = map->erase(entry);
        }
    }
    if (VerboseDebugEnabled(verbosity)) LogLine("debug") << "Removing unused URLs completed.";
}

void FRUrlMapManager::DeleteAll(SQLiteConnection& connection) {
    // The rows go first, so an SQLite error thrown here leaves both maps and the flag untouched.
    ExecuteSQLite(connection.Get(), "delete from URLS");
    automatic_.clear();
    manual_.clear();
    modified_ = true;
}
