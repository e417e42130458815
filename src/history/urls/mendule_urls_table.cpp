/*
 * Keeps the payload-file references of Mendules in one SQLite table and reads them back for one
 * Mendule or for a whole site. An operation prepares its statement, binds the ids and steps it;
 * MenduleUrlsWriter holds its statement between calls so that many Mendules can share it.
 * SaveMenduleUrls goes through that writer, so both ways of saving run the same SQL. Apart from
 * saving an empty list, the operations need the table to exist.
 */
#include "history/urls/mendule_urls_table.h"

#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_parameters.h"

namespace {

// Saving and the one-Mendule query share this mapping, so rows written for a kind are found again
// under it.
std::int32_t ManualDownloadColumn(DownloadKind kind) {
    return kind == DownloadKind::Manual ? 1 : 0;
}

}  // namespace

void CreateMenduleUrlsTable(SQLiteConnection& connection) {
    // The key leaves out ManualDownload: a pair saved for one Mendule under both kinds keeps one
    // row, with the kind saved last.
    ExecuteSQLite(connection.Get(),
                  "create table if not exists MENDULEURLS ( \t SiteId\t\t\tINTEGER NOT NULL, \t "
                  "MenduleId\t\tINTEGER NOT NULL, \t Hash\t\t\tTEXT NOT NULL,     Size\t\t\tTEXT "
                  "NOT NULL, \t ManualDownload\tINTEGER NOT NULL,     PRIMARY KEY (SiteId, "
                  "MenduleId, Hash, Size ) )");
}

std::unordered_map<std::uint32_t, MenduleFileReferences> LoadSiteMenduleUrls(
    SQLiteConnection& connection, std::uint32_t siteId) {
    SQLiteStatement select = PrepareSQLite(
        connection.Get(),
        "select MenduleId, Hash, Size, ManualDownload From MENDULEURLS where SiteId=?");
    // Bound as 64 bits because an unsigned id such as 4294967295 does not fit a signed 32-bit
    // integer.
    BindSQLiteInt64(select, 1, siteId);
    std::unordered_map<std::uint32_t, MenduleFileReferences> references;
    while (select.Step() == SQLiteStatement::Row) {
        const std::int64_t manual = ColumnSQLiteInt64(select, 3);
        // Skipped before the map is touched, so a Mendule with nothing but such rows gets no
        // entry.
        if (manual != 0 && manual != 1) continue;
        // The first accepted row creates the entry; a Mendule without rows is absent from the
        // result rather than present with empty lists.
        MenduleFileReferences& mendule = references[ColumnSQLiteUInt32(select, 0)];
        (manual == 1 ? mendule.ManualFiles : mendule.Files)
            .emplace_back(ReadNullableTextColumn(select, 1).value_or(""),
                          ReadNullableTextColumn(select, 2).value_or(""));
    }
    select.Reset();
    return references;
}

void MenduleUrlsWriter::Save(const std::vector<TextPair>& files, std::uint32_t siteId,
                             std::uint32_t menduleId, DownloadKind kind) {
    if (files.empty()) return;
    if (replace_.Get() == nullptr) {
        replace_ = PrepareSQLite(connection_.Get(),
                                 "replace into MENDULEURLS ( SiteId, MenduleId, Hash, Size, "
                                 "ManualDownload ) values( ?, ?, ?, ?, ? ) ");
    }
    for (const auto& [hash, size] : files) {
        BindSQLiteInt64(replace_, 1, siteId);
        BindSQLiteInt64(replace_, 2, menduleId);
        BindSQLiteText(replace_, 3, hash);
        BindSQLiteText(replace_, 4, size);
        BindSQLiteInt(replace_, 5, ManualDownloadColumn(kind));
        // An existing row with the same key is replaced instead of raising a constraint error.
        // Rows of pairs no longer in the list stay.
        replace_.Step();
        // SQLite refuses new bindings on a stepped statement until it is reset, so the next pair
        // depends on this.
        replace_.Reset();
    }
}

void LoadMenduleUrls(std::vector<TextPair>& files, SQLiteConnection& connection,
                     std::uint32_t siteId, std::uint32_t menduleId, DownloadKind kind) {
    SQLiteStatement select = PrepareSQLite(connection.Get(),
                                           "select Hash, Size From MENDULEURLS where SiteId=? and "
                                           "MenduleId=? and ManualDownload=?");
    BindSQLiteInt64(select, 1, siteId);
    BindSQLiteInt64(select, 2, menduleId);
    BindSQLiteInt(select, 3, ManualDownloadColumn(kind));
    while (select.Step() == SQLiteStatement::Row) {
        // Appends, so what the caller already had in the list stays in front; a NULL column reads
        // as empty text.
        files.emplace_back(ReadNullableTextColumn(select, 0).value_or(""),
                           ReadNullableTextColumn(select, 1).value_or(""));
    }
    select.Reset();
}

void SaveMenduleUrls(const std::vector<TextPair>& files, SQLiteConnection& connection,
                     std::uint32_t siteId, std::uint32_t menduleId, DownloadKind kind) {
    MenduleUrlsWriter(connection).Save(files, siteId, menduleId, kind);
}

void DeleteSiteMenduleUrls(SQLiteConnection& connection, std::uint32_t siteId) {
    SQLiteStatement remove =
        PrepareSQLite(connection.Get(), "delete from MENDULEURLS where SiteId = ?");
    BindSQLiteInt64(remove, 1, siteId);
    remove.Step();
    remove.Reset();
}

void DeleteAllMenduleUrls(SQLiteConnection& connection) {
    SQLiteStatement remove = PrepareSQLite(connection.Get(), "delete from MENDULEURLS");
    remove.Step();
    remove.Reset();
}
