/*
 * Loads and looks up site name records, and runs the subscribe, update and unsubscribe statements
 * for both back ends. Subscribing passes one statement through three steps inside one transaction:
 * the SITENAMEMAP row first, then the version the database computes from that row's name, then the
 * SITES row. The statement is reset between steps because the bound parameters are locals of the
 * step before. Parameter numbers follow the marker order of the texts, which for SITENAMEMAP
 * differs between the back ends.
 */
#include "serverdb/sites/site_name_map.h"

#include "foundation/log/log_line.h"
#include "foundation/text/ascii_case.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/odbc/odbc_columns.h"
#include "serverdb/odbc/odbc_parameters.h"
#include "serverdb/odbc/odbc_timestamp.h"
#include "serverdb/odbc/odbc_transaction.h"
#include "serverdb/sites/site_statement_texts.h"
#include "serverdb/sites/site_url.h"

namespace {

// Ignores ASCII case, so "actionsite" also gets type 1 and the fixed tag. SelectActionSiteID, in
// contrast, leaves its name comparison to the database.
bool IsActionSiteUndecoratedName(std::string_view name) {
    return EqualIgnoringCase(name, "ActionSite");
}

// Writes the SITES row of a subscribed site; answers the rows affected.
std::int32_t MergeSitesRow(const ServerDatabase& database, ODBCStatement& statement,
                           const SiteSubscription& subscription, std::int32_t version) {
    // One value serves two columns: 1 makes the site both Type 1 and globally readable, 0 neither.
    const std::uint8_t type = IsActionSiteUndecoratedName(subscription.undecoratedSiteName) ? 1 : 0;
    SQLBigIntegerParameter id;
    SQLByteParameter typeParameter;
    SQLBindCharParameter<1024> name;
    SQLByteParameter deleted;
    SQLIntegerParameter operatorSiteUser;
    SQLByteParameter globallyReadable;
    SQLLongTextParameter description;
    SQLBindCharParameter<1024> url;
    SQLBindCharParameter<1024> tag;
    SQLIntegerParameter versionParameter;
    SQLLongTextParameter signedData;
    // Both merge texts list their eleven values in the same order, so one set of binds serves
    // either back end.
    id.Bind(statement, 1, subscription.siteID);
    typeParameter.Bind(statement, 2, type);
    name.Bind(statement, 3, subscription.undecoratedSiteName);
    deleted.Bind(statement, 4, 0);
    operatorSiteUser.BindNull(statement, 5);
    globallyReadable.Bind(statement, 6, type);
    description.BindNull(statement, 7);
    url.Bind(statement, 8, subscription.siteURL);
    // A URL without a path gives an empty tag, which is stored as NULL and not as an empty string.
    tag.Bind(statement, 9, SiteTag(subscription.undecoratedSiteName, subscription.siteURL),
             EmptyText::AsNull);
    versionParameter.Bind(statement, 10, version);
    signedData.BindNull(statement, 11);
    statement.ExecuteDirect(database.IsDXQ() == 1 ? kDXQSitesMerge : kSQLServerSitesMerge);
    return statement.RowCount();
}

// Writes the SITENAMEMAP row; answers the number of sites it touched.
std::int32_t SubscribeSiteNameMapRow(const ServerDatabase& database, ODBCStatement& statement,
                                     const SiteSubscription& subscription) {
    const bool isDXQ = database.IsDXQ() == 1;
    // The SQL Server call has its return value at marker 1, which moves the inputs up by one: the
    // site ID is marker 2 and the zero time marker 11, against 1 and 10 for DXQ.
    const SQLUSMALLINT first = isDXQ ? 1 : 2;
    SQLIntegerParameter returnValue;
    SQLIntegerParameter siteID;
    SQLBindCharParameter<256> url;
    SQLBindCharParameter<128> name;
    SQLLongTextParameter masthead;
    SQLByteParameter mode;
    SQLLongTextParameter subscribeMessage;
    SQLLongTextParameter unsubscribeMessage;
    SQLBinaryParameter group;
    SQLTimestampParameter modified;
    SQLTimestampParameter zero;
    if (!isDXQ) returnValue.BindOutput(statement, 1);
    siteID.Bind(statement, first, subscription.siteID);
    url.Bind(statement, first + 1, subscription.siteURL);
    name.Bind(statement, first + 2, subscription.undecoratedSiteName);
    masthead.Bind(statement, first + 3, subscription.masthead);
    mode.Bind(statement, first + 4, subscription.subscriptionMode);
    subscribeMessage.Bind(statement, first + 5, subscription.subscribeMessage);
    unsubscribeMessage.Bind(statement, first + 6, subscription.unsubscribeMessage);
    group.Bind(statement, first + 7, subscription.subscriptionGroup);
    modified.Bind(statement, first + 8,
                  SQLTimestampFromMicroseconds(subscription.modificationTime));
    // Time zero travels as a parameter of its own so that the statement can recognise a
    // modification time of 0: the two are then equal, and the row's own time does not matter.
    zero.Bind(statement, first + 9, SQLTimestampFromMicroseconds(0));
    if (isDXQ) {
        statement.ExecuteDirect(kDXQSubscribe);
        return statement.RowCount();
    }
    statement.ExecuteDirect(kSQLServerSubscribe);
    // The procedure's return value arrives once its results are consumed.
    SQLRETURN more = SQL_SUCCESS;
    do {
        more = SQLMoreResults(statement.Handle());
    } while (more == SQL_SUCCESS || more == SQL_SUCCESS_WITH_INFO);
    // Another code ended the loop early, before the return value can be relied on, so it goes to
    // Check first.
    if (more != SQL_NO_DATA) statement.Check(more);
    return returnValue.Value();
}

// Asks the database for the version that belongs to the site's stored Sitename. The SITENAMEMAP
// row must exist by now, so this runs after SubscribeSiteNameMapRow. The statement is handed back
// with no open cursor and no bound parameters or columns.
std::int32_t SiteVersion(ODBCStatement& statement, std::int32_t siteID) {
    SQLIntegerColumn version;
    SQLIntegerParameter id;
    version.Bind(statement, 1);
    id.Bind(statement, 1, siteID);
    statement.ExecuteDirect(
        "SELECT dbo.fn_GetVersionFromSitename(Sitename) FROM SITENAMEMAP WHERE SiteID = ?");
    // No row has this ID. That can happen after a DXQ merge that found its row by URL, since the
    // update leaves the row's SiteID as it was.
    if (!statement.Fetch()) throw NothingReturnedFromQuery();
    const std::int32_t result = version.Value();
    // The value is copied out first; then the statement is stripped, because the caller reuses it
    // for the SITES merge and the locals bound here end with the function.
    statement.CloseCursor();
    statement.ResetParameters();
    (void)SQLFreeStmt(statement.Handle(), SQL_UNBIND);  // the column buffer ends here
    return result;
}

}  // namespace

std::int32_t SelectActionSiteID(const ServerDatabase& database) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLIntegerColumn siteID;
    siteID.Bind(statement, 1);
    statement.ExecuteDirect("select SiteID from SITENAMEMAP where Sitename = 'ActionSite'");
    return statement.Fetch() ? siteID.Value() : 0;
}

void LoadSiteNameMap(const ServerDatabase& database, SiteNameMap& map) {
    // Clearing first drops sites that have left the table. It also invalidates pointers obtained
    // from FindSiteNameRecord, and a failure further down leaves the map empty or partly filled.
    map.clear();
    ODBCStatement statement(database.GetConnectionHandle());
    SQLBindCharColumn<255> url;
    SQLBindCharColumn<128> name;
    SQLBindCharColumn<128> undecorated;
    SQLIntegerColumn siteID;
    url.Bind(statement, 1);
    name.Bind(statement, 2);
    undecorated.Bind(statement, 3);
    siteID.Bind(statement, 4);
    statement.ExecuteDirect(
        "SELECT SiteURL, Sitename, UndecoratedSitename, SiteID FROM SITENAMEMAP");
    while (statement.Fetch()) {
        SiteNameRecord record{url.GetText(), name.GetText(), undecorated.GetText(), siteID.Value()};
        // The key is a separate copy, so moving the record into the map cannot empty it. Rows with
        // the same URL collapse into the one fetched last.
        std::string key = record.siteURL;
        map.insert_or_assign(std::move(key), std::move(record));
    }
}

const SiteNameRecord* FindSiteNameRecord(const SiteNameMap& map, std::string_view siteURL) {
    // The map's transparent comparison takes the string_view without building a string. It
    // compares exactly, so a URL in different case is not found.
    const auto found = map.find(siteURL);
    return found == map.end() ? nullptr : &found->second;
}

std::string SiteTag(std::string_view undecoratedSiteName, std::string_view siteURL) {
    // The name decides before the URL, so the action site gets its fixed tag even when its URL has
    // no path.
    if (IsActionSiteUndecoratedName(undecoratedSiteName)) return "actionsite";
    return SiteURL(siteURL).GetLastPathSegment();
}

void UpdateSite(const ServerDatabase& database, std::int32_t siteID,
                std::string_view undecoratedSiteName, std::string_view siteURL,
                std::string_view masthead) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLIntegerParameter id;
    SQLBindCharParameter<256> url;
    SQLBindCharParameter<128> name;
    SQLLongTextParameter mastheadParameter;
    SQLBindCharParameter<1024> tag;
    id.Bind(statement, 1, siteID);
    url.Bind(statement, 2, siteURL);
    name.Bind(statement, 3, undecoratedSiteName);
    mastheadParameter.Bind(statement, 4, masthead);
    // The tag follows the same rule as in MergeSitesRow, NULL for an empty one included, so an
    // update and a subscription agree on it.
    tag.Bind(statement, 5, SiteTag(undecoratedSiteName, siteURL), EmptyText::AsNull);
    statement.ExecuteDirect("{call site_update( ?, ?, ?, ?, ? )}");
}

void SubscribeSite(const ServerDatabase& database, const SiteSubscription& subscription) {
    // Commit is the last step, so a throw before it leaves the transaction uncommitted. Being
    // declared first, the transaction is destroyed after the statement.
    ODBCTransaction transaction(database.GetConnectionHandle());
    ODBCStatement statement(database.GetConnectionHandle());
    const std::int32_t siteCount = SubscribeSiteNameMapRow(database, statement, subscription);
    // Zero means that a row with this URL exists but its modification time is not the expected
    // one; the throw comes before SITES is touched.
    if (siteCount == 0) throw NothingReturnedFromQuery();
    // The parameters bound in SubscribeSiteNameMapRow ended with that call, so their bindings must
    // go before the statement runs again.
    statement.CloseCursor();
    statement.ResetParameters();
    const std::int32_t version = SiteVersion(statement, subscription.siteID);
    // The merge stands first in the condition, so it runs whether or not debug logging is on. A
    // difference in the counts is only logged, and the subscription still commits.
    if (MergeSitesRow(database, statement, subscription, version) != siteCount &&
        IsLogChannelEnabled("debug")) {
        LogLine("debug")
            << "Unexpected Mismatch: different number of lines affected in SITENAMEMAP and SITES";
    }
    transaction.Commit();
}

void UnsubscribeSite(const ServerDatabase& database, std::string_view siteURL,
                     std::string_view unsubscribeMessage, std::string_view masthead,
                     TimeInterval modificationTime) {
    ODBCTransaction transaction(database.GetConnectionHandle());
    ODBCStatement statement(database.GetConnectionHandle());
    {
        // These parameters live only in this block and are unbound before it ends, so the update
        // of SITES starts with a bare statement.
        SQLLongTextParameter message;
        SQLLongTextParameter mastheadParameter;
        SQLBindCharParameter<256> url;
        SQLTimestampParameter modified;
        SQLTimestampParameter modifiedAgain;
        SQLTimestampParameter zero;
        const SQL_TIMESTAMP_STRUCT modifiedTime = SQLTimestampFromMicroseconds(modificationTime);
        const SQL_TIMESTAMP_STRUCT zeroTime = SQLTimestampFromMicroseconds(0);
        // The two texts order their markers differently. DXQ takes message, masthead and URL, then
        // the time twice, since its condition compares it with the row and with zero; the
        // procedure takes the URL first and the time once.
        if (database.IsDXQ() == 1) {
            message.Bind(statement, 1, unsubscribeMessage);
            mastheadParameter.Bind(statement, 2, masthead);
            url.Bind(statement, 3, siteURL);
            modified.Bind(statement, 4, modifiedTime);
            modifiedAgain.Bind(statement, 5, modifiedTime);
            zero.Bind(statement, 6, zeroTime);
            statement.ExecuteDirect(kDXQUnsubscribe);
        } else {
            url.Bind(statement, 1, siteURL);
            message.Bind(statement, 2, unsubscribeMessage);
            mastheadParameter.Bind(statement, 3, masthead);
            modified.Bind(statement, 4, modifiedTime);
            zero.Bind(statement, 5, zeroTime);
            statement.ExecuteDirect("{call site_unsubscribe( ?, ?, ?, ?, ? )}");
        }
        // An unknown URL, or a row whose modification time is not the expected one, ends here, so
        // SITES stays unchanged as well.
        if (statement.RowCount() == 0) throw NothingReturnedFromQuery();
        statement.CloseCursor();
        statement.ResetParameters();
    }
    SQLBindCharParameter<1024> url;
    url.Bind(statement, 1, siteURL);
    // The row stays, marked as deleted; a later SubscribeSite with the same ID sets IsDeleted back
    // to 0.
    statement.ExecuteDirect("update SITES set IsDeleted = 1 where URL = ?");
    transaction.Commit();
}
