/*
 * Moves the site map between memory and the history database. CreateTables opens the connection
 * that the loads, the save and the reset use, so it comes first. A load of sites fills the map; a
 * load of contents then walks that map, so it finds nothing for sites not yet in it. SaveToDB and
 * ResetHistory each work in one exclusive transaction and change the marks or the map only after
 * the commit. IsModified combines those marks with the state of the URL map.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/text/url_texts.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/mendules/mendules_table.h"
#include "history/sites/fr_site_map_holder.h"
#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_parameters.h"
#include "history/sqlite/sqlite_statement.h"
#include "history/sqlite/sqlite_transaction.h"
#include "history/toollog/tool_logger.h"

namespace {

constexpr const char* kCreateSitesTable =
    "create table if not exists SITES ( \tURL\t\t\tTEXT NOT NULL PRIMARY KEY, \tSITEID\t\tINTEGER "
    "NOT NULL, \tSiteName\tTEXT, \tVersion\t\tINTEGER, \tGatherDate\tTEXT,  WebUISite   INTEGER,  "
    "OtherSite   INTEGER NOT NULL DEFAULT 0 )";
// With this index SITES is unique by number as well as by URL, so a "replace" removes every row
// that clashes on either column. CheckSiteIdFree exists to stop such a clash before a save.
constexpr const char* kCreateSiteIdIndex =
    "create unique index if not exists ix_siteid on SITES ( SITEID )";
// ReadSiteRow reads these columns by position, so a change of order here must be made there too.
constexpr const char* kSelectSites =
    "select URL, SITEID, SiteName, Version, GatherDate, WebUISite, OtherSite from SITES ";
constexpr const char* kReplaceSite =
    "replace into SITES ( URL, SITEID, SiteName, Version, GatherDate, WebUISite, OtherSite ) "
    "values             ( ?, ?, ?, ?, ?, ?, ? ) ";
constexpr const char* kDeleteSite = "delete from SITES where URL = ?";
// "or replace" lets the move succeed when another row already has the target URL: that row is
// deleted instead of the update failing on the primary key.
constexpr const char* kMoveSite = "update or replace SITES set URL = ? where SITEID = ?";

void SiteMapDebug(std::string_view text) {
    if (IsLogChannelEnabled("debug")) LogLine("debug") << text;
}

// One row of SITES as read.
struct StoredSite {
    std::string url;
    std::uint32_t siteId = 0;
    std::string name;
    std::int32_t version = 0;
    std::optional<TimeInterval> gatherDate;
    bool webUISite = false;
    bool otherSite = false;
};

// Copies the text, because SQLite's column memory lasts only until the statement steps or is
// reset. A null reads as an empty string.
std::string TextColumn(const SQLiteStatement& statement, int column) {
    return std::string(ReadNullableTextColumn(statement, column).value_or(std::string_view()));
}

StoredSite ReadSiteRow(const SQLiteStatement& statement) {
    StoredSite row;
    row.url = TextColumn(statement, 0);
    row.siteId = ColumnSQLiteUInt32(statement, 1);
    row.name = TextColumn(statement, 2);
    row.gatherDate = ReadNullableTimeColumn(statement, 4);
    row.version = ColumnSQLiteInt32(statement, 3);
    row.webUISite = ColumnSQLiteBool(statement, 5);
    row.otherSite = ColumnSQLiteBool(statement, 6);
    return row;
}

// The support site is known by its number: its row under an address other than the
// configured one is the same site before the address changed, so the row takes the
// configured address in the file and among the rows read, and a row held at that address
// gives way. Returns the address the row had when it moved.
std::optional<std::string> MoveSupportSiteRow(sqlite3* connection, const std::string& supportURL,
                                              std::vector<StoredSite>& rows) {
    // An address that differs only in its spelling counts as equal, so such a row is neither moved
    // nor announced.
    const auto held = std::ranges::find_if(rows, [&](const StoredSite& row) {
        return row.siteId == FRSiteMapHolder::kSupportSiteId && !URLsEqual(row.url, supportURL);
    });
    if (held == rows.end()) return std::nullopt;
    // With rows (1, old address) and (5, configured address), the update gives row 1 the
    // configured address and drops row 5 from the file.
    SQLiteStatement move = PrepareSQLite(connection, kMoveSite);
    BindSQLiteText(move, 1, supportURL);
    BindSQLiteInt64(move, 2, FRSiteMapHolder::kSupportSiteId);
    (void)move.Step();
    move.Reset();
    // The old address is taken before the erase below, which can shift the rows and leave held
    // pointing elsewhere.
    std::string previous = std::exchange(held->url, supportURL);
    // Repeats in memory what the replace did in the file. Without it the dropped row would still
    // be loaded and could overwrite the support site's record, since both now have the same URL.
    std::erase_if(rows, [&](const StoredSite& row) {
        return row.siteId != FRSiteMapHolder::kSupportSiteId && URLsEqual(row.url, supportURL);
    });
    return previous;
}

// SQLite counts parameters from 1 but result columns from 0, so SITEID is parameter 2 here and
// column 1 in ReadSiteRow. The order must match kReplaceSite.
void BindSiteRow(SQLiteStatement& statement, const std::string& url, const SiteRecord& site) {
    BindSQLiteText(statement, 1, url);
    BindSQLiteInt64(statement, 2, site.siteId);
    BindSQLiteText(statement, 3, site.siteName);
    BindSQLiteInt(statement, 4, site.version);
    BindSQLiteOptionalTime(statement, 5, site.gatherDate);
    BindSQLiteInt(statement, 6, site.webUISite ? 1 : 0);
    BindSQLiteInt(statement, 7, site.otherSite ? 1 : 0);
}

}  // namespace

void FRSiteMapHolder::CreateTables(std::string_view path, Verbosity verbosity) {
    // The path is copied into a string because a string_view need not end in the null that the
    // open call's C string requires.
    connection_ = OpenSQLiteReadWrite(std::string(path).c_str());
    SetSQLiteBusyTimeout(connection_.Get(), kLongestSQLiteBusyWait);
    ExecuteSQLite(connection_.Get(), kCreateSitesTable);
    ExecuteSQLite(connection_.Get(), kCreateSiteIdIndex);
    if (verbosity == Verbosity::Verbose) SiteMapDebug("Initializing SQLite for mendule");
    CreateMendulesTable(connection_);
    if (verbosity == Verbosity::Verbose) SiteMapDebug("Initializing SQLite for file");
    CreateUrlsTable(connection_);
}

void FRSiteMapHolder::LoadFromDB(HistoryLoad load, LoadAnnouncement announce, Verbosity verbosity,
                                 ContentSites sites) {
    if (load == HistoryLoad::SitesOnly) {
        LoadSites();
    } else {
        LoadContents(announce, verbosity, sites);
    }
}

void FRSiteMapHolder::LoadSites() {
    SiteMapDebug("Loading Only Site information...");
    SQLiteStatement select = PrepareSQLite(connection_.Get(), kSelectSites);
    std::vector<StoredSite> rows;
    while (select.Step() == SQLiteStatement::Row) rows.push_back(ReadSiteRow(select));
    // The rows are collected first and the select is ended here, so no read of SITES is still open
    // when MoveSupportSiteRow updates the table.
    select.Reset();
    // Every stored number is known before a row without one takes the next free number.
    for (const StoredSite& row : rows) highestSiteId_ = std::max(highestSiteId_, row.siteId);
    if (const auto previous = MoveSupportSiteRow(connection_.Get(), supportSiteURL_, rows)) {
        log_.PrintAndLog(FormatText(LiteralFormatText("Support site address changed from {old} "
                                                      "to {new}; the history keeps the site "
                                                      "under the new address.")
                                        .Append(*previous)
                                        .Append(supportSiteURL_))
                             .view());
    }
    // If the highest stored number is 7, a new site whose row has number 0 gets 8. Taking numbers
    // before the whole table was scanned could hand out one that a later row holds.
    for (const StoredSite& row : rows) {
        // The check comes before the row enters the map, so a refused row is not added; rows
        // handled before it stay in the map.
        CheckSiteIdFree(row.url, row.siteId);
        SiteRecord& site =
            AddOrUpdateSite(row.url, row.name, "N", row.version, row.gatherDate, row.siteId);
        // AddOrUpdateSite starts the record afresh, so these two marks have to be set after it.
        site.webUISite = row.webUISite;
        site.otherSite = row.otherSite;
        // Set per row, so an empty table leaves the holder uninitialised and IsModified can still
        // ask for a first save.
        initialised_ = true;
    }
    SiteMapDebug("Site information Loaded.");
}

void FRSiteMapHolder::CheckSiteIdFree(const std::string& url, std::uint32_t siteId) const {
    // Zero means the row has no number yet; AddOrUpdateSite will keep the known site's number or
    // give it the next one, so there is nothing to compare.
    if (siteId == 0) return;
    for (const auto& [heldURL, site] : sites_) {
        // The same number under an equal URL is the same site met again, as with the support site
        // that the constructor already added, and passes.
        if (site.siteId == siteId && !URLsEqual(heldURL, url)) {
            throw SiteIdTaken(UTF8Message{
                FormatText(LiteralFormatText("The history's site {url} holds SITEID {id}, the "
                                             "number of the site {held}.")
                               .Append(url)
                               .Append(std::to_string(siteId))
                               .Append(heldURL))
                    .view()});
        }
    }
}

void FRSiteMapHolder::LoadContents(LoadAnnouncement announce, Verbosity verbosity,
                                   ContentSites sites) {
    SiteMapDebug("Loading Site Content information...");
    if (announce == LoadAnnouncement::On)
        log_.PrintAndLog("Loading mendule and file information...");
    for (auto& [url, site] : sites_) {
        // A version of 0 or less marks a site that was not gathered, and it is skipped even when
        // all sites are asked for.
        if (site.version <= 0) continue;
        if (!site.HasContentFlag() && sites != ContentSites::All) continue;
        if (verbosity == Verbosity::Verbose && IsLogChannelEnabled("debug")) {
            LogLine("debug") << "Loading contents of " << site.siteName;
        }
        LoadSiteMendules(connection_, site.siteId, verbosity, site.mendules, site.filterValues);
    }
    SiteMapDebug("Loading URL information...");
    urls_.LoadFromDB(connection_);
    SiteMapDebug("Loaded.");
    if (announce == LoadAnnouncement::On) log_.PrintAndLog("Mendule and file information loaded.");
}

void FRSiteMapHolder::SaveToDB(HistorySave save, Verbosity verbosity) {
    SiteMapDebug(">>FRSiteMapHolder::SaveToDB");
    // Anything that fails rolls the whole save back, leaving the connection usable.
    SQLiteTransaction transaction(connection_.Get(), SQLiteTransactionKind::Exclusive);
    bool rowsWritten = false;
    {
        // The inner block destroys both statements before the commit. Each is prepared once and
        // reset after every step, so that it can be bound again for the next site.
        SQLiteStatement replace = PrepareSQLite(connection_.Get(), kReplaceSite);
        SQLiteStatement remove = PrepareSQLite(connection_.Get(), kDeleteSite);
        for (auto& [url, site] : sites_) {
            // A deleted site loses its row and its Mendules whichever kind of save runs. Its
            // record stays in the map, so the next save repeats the deletion without harm.
            if (site.deleted) {
                BindSQLiteText(remove, 1, url);
                (void)remove.Step();
                remove.Reset();
                DeleteSiteMendules(connection_, site.siteId);
                continue;
            }
            BindSiteRow(replace, url, site);
            (void)replace.Step();
            replace.Reset();
            rowsWritten = true;
            // A save of sites only leaves contentsChanged set, so IsModified stays true and a
            // later save with contents still writes these Mendules.
            if (save == HistorySave::WithContents && site.contentsChanged) {
                SiteMapDebug("Deleting old mendule info");
                // The old Mendules go first, so those no longer in the record do not remain beside
                // the new ones under the same siteId.
                DeleteSiteMendules(connection_, site.siteId);
                SiteMapDebug("Saving new mendule info");
                SaveSiteMendules(connection_, site.mendules, site.siteId);
            }
        }
    }
    if (save == HistorySave::WithContents) {
        if (!urls_.UsingFileList()) {
            // The order matters: old marks are cleared, the gathered sites mark what they use, and
            // what is left unmarked is removed. Without the clearing, a URL whose last user is
            // gone would keep its mark and stay. With a file list in use, this whole clean-up is
            // skipped.
            urls_.ClearUsedMarks();
            const std::int32_t used = MarkUsedUrl(verbosity);
            if (IsLogChannelEnabled("debug")) LogLine("debug") << "Used URL=" << used;
            urls_.RemoveUnusedUrls(connection_, verbosity);
        }
        urls_.SaveToDB(connection_);
    }
    transaction.Commit();
    // The marks change only once the rows they describe are stored.
    if (rowsWritten) initialised_ = true;
    // If anything above throws, this is not reached and the next save with contents tries the same
    // Mendules again.
    if (save == HistorySave::WithContents) {
        for (auto& entry : sites_) entry.second.contentsChanged = false;
    }
    SiteMapDebug("<<FRSiteMapHolder::SaveToDB");
    modified_ = false;
}

std::int32_t FRSiteMapHolder::MarkUsedUrl(Verbosity verbosity) {
    const bool verbose = verbosity == Verbosity::Verbose;
    if (verbose) SiteMapDebug(">>FRSiteMapHolder::MarkUsedUrl");
    std::int32_t count = 0;
    for (const auto& entry : sites_) {
        const SiteRecord& site = entry.second;
        // Deleted sites are passed over, so URLs that only they use stay unmarked and SaveToDB can
        // remove them.
        if (site.version <= 0 || site.deleted) continue;
        if (verbose && IsLogChannelEnabled("debug")) LogLine("debug") << "Site: " << site.siteName;
        count += site.CountUsedUrls(urls_);
    }
    if (verbose) SiteMapDebug("<<FRSiteMapHolder::MarkUsedUrl");
    return count;
}

bool FRSiteMapHolder::IsModified() const {
    if (modified_ || urls_.IsModified()) return true;
    if (std::ranges::any_of(sites_, [](const auto& entry) { return entry.second.contentsChanged; }))
        return true;
    // A history that has stored no site yet must be saved once it knows more than the
    // support site, or its first sites would never reach the database.
    return !initialised_ && !HasOnlySupportSite();
}

void FRSiteMapHolder::ResetHistory() {
    SQLiteTransaction transaction(connection_.Get(), SQLiteTransactionKind::Exclusive);
    ExecuteSQLite(connection_.Get(), "delete from SITES");
    DeleteAllMendules(connection_);
    urls_.DeleteAll(connection_);
    transaction.Commit();
    // Memory is emptied only after the commit, so a failure in the database leaves the map, the
    // filter and the counter as they were.
    sites_.clear();
    SetFilter(nullptr);
    // The counter must return to 0 before AddSupportSite runs, which raises it by one and so gives
    // the support site its fixed number 1 again.
    highestSiteId_ = 0;
    AddSupportSite();
}
