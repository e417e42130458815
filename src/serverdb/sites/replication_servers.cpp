/*
 * Reads the live rows of REPLICATION_SERVERS through bound columns into an ordered map whose
 * records carry the interval in microseconds.
 */
#include "serverdb/sites/replication_servers.h"

#include "serverdb/odbc/odbc_columns.h"

ReplicationServerMap FetchReplicationServers(const ServerDatabase& database) {
    ReplicationServerMap servers;
    ODBCStatement statement(database.GetConnectionHandle());
    statement.ExecuteDirect(
        "select ServerID, DNS, URL, IntervalSeconds from REPLICATION_SERVERS where IsDeleted = 0 ");
    SQLByteColumn serverID;
    SQLBindCharColumn<256> dns;
    SQLBindCharColumn<256> url;
    SQLUnsignedIntegerColumn intervalSeconds;
    serverID.Bind(statement, 1);
    dns.Bind(statement, 2);
    url.Bind(statement, 3);
    intervalSeconds.Bind(statement, 4);
    while (statement.Fetch()) {
        // The cast comes before the multiplication, so the product is computed as a TimeInterval:
        // 60 becomes 60,000,000, and 4,294,967,295 does not wrap at 32 bits.
        servers.insert_or_assign(
            serverID.Value(),
            ReplicationServer{dns.GetText(), url.GetText(),
                              static_cast<TimeInterval>(intervalSeconds.Value()) * 1'000'000});
    }
    return servers;
}
