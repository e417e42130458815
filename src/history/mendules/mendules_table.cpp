/*
 * Keeps the Mendule records of each site in the MENDULES table of a SQLite database, one row per
 * site and Mendule ID. The files of a record are not in that table: creating, loading, saving and
 * deleting each call the matching Mendule URL function as well. Loading joins the two by Mendule
 * ID and rebuilds the filter values from the rows. The table has to exist before saving or
 * deleting, while loading from a database without it reports the fact and returns.
 */
#include "history/mendules/mendules_table.h"

#include <string>

#include "foundation/log/log_line.h"
#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_parameters.h"
#include "history/sqlite/sqlite_statement.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/mendule_urls_table.h"

namespace {

[[nodiscard]] bool MendulesTableExists(SQLiteConnection& connection) {
    SQLiteStatement select = PrepareSQLite(
        connection.Get(), "select * From sqlite_master where type='table' and name='MENDULES' ");
    const bool exists = select.Step() == SQLiteStatement::Row;
    select.Reset();
    return exists;
}

// An absent text becomes NULL rather than an empty string, so the two can be told apart after
// loading.
void BindOptionalText(SQLiteStatement& statement, int position, const NullOrText& text) {
    if (text) {
        BindSQLiteText(statement, position, *text);
    } else {
        BindSQLiteNull(statement, position);
    }
}

NullOr<DateTime> ReadModifiedTime(const SQLiteStatement& select, int column) {
    const std::optional<TimeInterval> time = ColumnNullOrInterval(select, column);
    if (!time) return std::nullopt;
    // Only microseconds since the epoch are stored, so the time comes back with the default
    // offset: 10:00 +0200 is the same instant afterwards but no longer carries its +0200.
    return DateTime(*time, ZoneOffset{});
}

void AddFieldValues(const MenduleRecord& mendule, MenduleFieldValues& values) {
    if (mendule.Product) values.AddProducts(*mendule.Product);
    if (mendule.ProductFamily) values.AddProductFamily(*mendule.ProductFamily);
    if (mendule.CveId) values.AddCveIds(*mendule.CveId);
    if (mendule.Source) values.AddSources(*mendule.Source);
    if (mendule.SourceId) values.AddSourceIds(*mendule.SourceId);
    if (mendule.Category) values.AddCategories(*mendule.Category);
    if (mendule.Severity) values.AddSeverities(*mendule.Severity);
}

// Column numbers start at 0 and follow the select list in LoadSiteMendules, from MenduleId at 0 to
// Superseded at 11; a change there has to be made here too.
MenduleRecord ReadMenduleRow(const SQLiteStatement& select) {
    const std::uint32_t menduleId = ColumnSQLiteUInt32(select, 0);
    // The title is a view into the current row, which SQLite keeps only until the next step or
    // reset, so the record is built before this function returns.
    const std::string_view title = ReadNullableTextColumn(select, 1).value_or("");
    const MenduleClassificationViews classification{
        .Category = ColumnNullOrText(select, 2),
        .Source = ColumnNullOrText(select, 3),
        .SourceId = ColumnNullOrText(select, 4),
        .Severity = ColumnNullOrText(select, 5),
        .CveId = ColumnNullOrText(select, 6),
    };
    const NullOr<DateTime> modified = ReadModifiedTime(select, 9);
    const bool corrupt = ColumnSQLiteBool(select, 10);
    const bool superseded = ColumnSQLiteBool(select, 11);
    MenduleRecord mendule = MakeMenduleRecord(menduleId, title, classification, modified);
    mendule.Product = MakeNullOrText(ColumnNullOrText(select, 7));
    mendule.ProductFamily = MakeNullOrText(ColumnNullOrText(select, 8));
    mendule.Corrupt = corrupt;
    mendule.Superseded = superseded;
    return mendule;
}

}  // namespace

void CreateMendulesTable(SQLiteConnection& connection) {
    // The key is the pair, so the same Mendule ID may occur in several sites. An existing table is
    // left as it is, even if its columns differ.
    ExecuteSQLite(connection.Get(),
                  "create table if not exists MENDULES (     SiteId\t\t\tINTEGER NOT NULL,     "
                  "MenduleId\t\tINTEGER NOT NULL, \t Title\t\t\tTEXT NOT NULL,     "
                  "Category\t\tTEXT,     Source\t\t\tTEXT,     SourceId\t\tTEXT,     "
                  "Severity\t\tTEXT,     CveId\t\t\tTEXT,     Product\t\tTEXT,     "
                  "ProductFamily\tTEXT,     ModifiedTime\tTEXT, \t Corrupt\t\tINTEGER NOT NULL, "
                  "\t Superseded\t\tINTEGER NOT NULL,     PRIMARY KEY ( SiteId, MenduleId ) )");
    ExecuteSQLite(
        connection.Get(),
        "create unique index if not exists ix_mendules on MENDULES ( SiteId, MenduleId )");
    CreateMenduleUrlsTable(connection);
}

void LoadSiteMendules(SQLiteConnection& connection, std::uint32_t siteId, Verbosity verbosity,
                      std::vector<MenduleRecord>& mendules, MenduleFieldValues& values) {
    // Preparing the select below would fail on a missing table, so this is checked first; mendules
    // and values stay as they were.
    if (!MendulesTableExists(connection)) {
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "Mendule table does not exist. Nothing to load. " << siteId;
        }
        LogError("Mendule table does not exist. Nothing to load.");
        return;
    }
    SQLiteStatement select = PrepareSQLite(
        connection.Get(),
        "select MenduleId, Title, Category, Source, SourceId, Severity, CveId, Product, "
        "ProductFamily, ModifiedTime, Corrupt, Superseded From MENDULES where SiteId = ? ");
    BindSQLiteInt64(select, 1, siteId);
    // The files of the whole site are fetched once and looked up by ID, which spares a query per
    // row.
    auto references = LoadSiteMenduleUrls(connection, siteId);
    std::size_t loaded = 0;
    while (select.Step() == SQLiteStatement::Row) {
        MenduleRecord mendule = ReadMenduleRow(select);
        if (const auto found = references.find(mendule.MenduleId); found != references.end()) {
            // The lists can be moved out because the primary key gives each ID one row per site,
            // so no entry is needed twice.
            mendule.Files = std::move(found->second.Files);
            mendule.ManualFiles = std::move(found->second.ManualFiles);
        }
        AddFieldValues(mendule, values);
        mendules.push_back(std::move(mendule));
        ++loaded;
    }
    select.Reset();
    if (verbosity == Verbosity::Verbose && IsLogChannelEnabled("debug")) {
        LogLine("debug") << " mendules loaded=" << loaded;
    }
}

void SaveSiteMendules(SQLiteConnection& connection, const std::vector<MenduleRecord>& mendules,
                      std::uint32_t siteId) {
    // A row with the same site and ID is replaced, but rows of Mendules absent from the list stay;
    // a caller who wants them gone deletes the site first.
    SQLiteStatement replace = PrepareSQLite(
        connection.Get(),
        "replace into MENDULES ( SiteId, MenduleId, Title, Category, Source, SourceId, Severity, "
        "CveId, Product, ProductFamily, ModifiedTime, Corrupt, Superseded ) values             (   "
        "?,      ?,        ?,     ? ,       ?,      ?,        ?,        ?,     ?,       ?,        "
        "     ?,            ?,       ? ) ");
    MenduleUrlsWriter references(connection);
    for (const MenduleRecord& mendule : mendules) {
        // Parameters count from 1, unlike the columns read above. SQLite keeps bindings across a
        // reset, so all 13 are bound for each record, nulls included, or the previous record's
        // value would be saved again.
        BindSQLiteInt64(replace, 1, siteId);
        BindSQLiteInt64(replace, 2, mendule.MenduleId);
        BindSQLiteText(replace, 3, mendule.Title);
        BindOptionalText(replace, 4, mendule.Category);
        BindOptionalText(replace, 5, mendule.Source);
        BindOptionalText(replace, 6, mendule.SourceId);
        BindOptionalText(replace, 7, mendule.Severity);
        BindOptionalText(replace, 8, mendule.CveId);
        BindOptionalText(replace, 9, mendule.Product);
        BindOptionalText(replace, 10, mendule.ProductFamily);
        BindSQLiteOptionalTime(
            replace, 11,
            mendule.ModifiedTime
                ? std::optional<TimeInterval>(mendule.ModifiedTime->ToMicrosecondsSinceEpoch())
                : std::nullopt);
        BindSQLiteInt(replace, 12, mendule.Corrupt ? 1 : 0);
        BindSQLiteInt(replace, 13, mendule.Superseded ? 1 : 0);
        replace.Step();
        replace.Reset();
        references.Save(mendule.Files, siteId, mendule.MenduleId, DownloadKind::Automatic);
        references.Save(mendule.ManualFiles, siteId, mendule.MenduleId, DownloadKind::Manual);
    }
}

void DeleteSiteMendules(SQLiteConnection& connection, std::uint32_t siteId) {
    SQLiteStatement remove =
        PrepareSQLite(connection.Get(), "delete from MENDULES where SiteId = ?");
    BindSQLiteInt64(remove, 1, siteId);
    remove.Step();
    remove.Reset();
    DeleteSiteMenduleUrls(connection, siteId);
}

// Empties the table for every site but leaves it in place, so saving can go on without creating it
// again.
void DeleteAllMendules(SQLiteConnection& connection) {
    SQLiteStatement remove = PrepareSQLite(connection.Get(), "delete from MENDULES");
    remove.Step();
    remove.Reset();
    DeleteAllMenduleUrls(connection);
}
