#pragma once
// The replication servers of the deployment that are not deleted, by server ID; a later
// row with the same ID replaces the earlier one. Driver failures throw the ODBC
// exception family. One thread per connection.

#include <cstdint>
#include <map>
#include <string>

#include "foundation/time/date_time.h"
#include "serverdb/connection/server_database.h"

struct ReplicationServer {
    std::string dnsName;
    std::string url;
    TimeInterval interval = 0;
};

using ReplicationServerMap = std::map<std::uint8_t, ReplicationServer>;

[[nodiscard]] ReplicationServerMap FetchReplicationServers(const ServerDatabase& database);
