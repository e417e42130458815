#pragma once
// The ID of this server in its deployment, from DBINFO. Throws NothingReturnedFromQuery
// when the table has no row, else the ODBC exception family. One thread per connection.

#include <cstdint>

#include "serverdb/connection/server_database.h"

[[nodiscard]] std::uint8_t ReadServerId(const ServerDatabase& database);
