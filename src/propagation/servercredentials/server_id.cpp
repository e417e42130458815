/*
 * Reads the server's ID as one unsigned byte: the column is bound before the query runs, Fetch
 * fills it, and rows after the first are ignored.
 */
#include "propagation/servercredentials/server_id.h"

#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/odbc/odbc_columns.h"

std::uint8_t ReadServerId(const ServerDatabase& database) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLByteColumn serverId;
    serverId.Bind(statement, 1);
    statement.ExecuteDirect("select ServerID from DBINFO");
    if (!statement.Fetch()) throw NothingReturnedFromQuery();
    return serverId.Value();
}
