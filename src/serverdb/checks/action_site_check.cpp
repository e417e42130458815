/*
 * Reads the creation time of the row of ID 0 through a bound column and fetches twice: the first
 * fetch must find a row, the second must not.
 */
#include "serverdb/checks/action_site_check.h"

#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/odbc/odbc_columns.h"
#include "serverdb/odbc/odbc_timestamp.h"

DateTime CheckActionSite(const ServerDatabase& database) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLTimestampColumn creationTime;
    creationTime.Bind(statement, 1);
    statement.ExecuteDirect("select CreationTime from LOCAL_OBJECT_DEFS where ID = 0 ");
    if (!statement.Fetch()) throw NoActionSiteFound();
    // Converted before the second Fetch, which writes any further row into the same column.
    const DateTime result = DateTimeFromSQLTimestamp(creationTime.Value());
    if (statement.Fetch()) {
        throw ExceptionPL(UTF8Message{"A database query unexpectedly returned too many results."});
    }
    return result;
}
