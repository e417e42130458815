#pragma once
// An open connection to the server database, held by whoever opened it for the length
// of one operation; statements are made on GetConnectionHandle. The connection is
// closed before the environment is freed. OpenServerDatabase throws the classified
// ODBC exceptions (DatabaseConnectionError, DatabaseTimeoutExpiredError, ...), whose
// texts never hold the password. One thread at a time.

#include <sql.h>

#include <memory>

#include "serverdb/connection/server_database_settings.h"
#include "serverdb/odbc/odbc_handles.h"

class ServerDatabase {
public:
    // Connects with a login time-out of 15 seconds.
    explicit ServerDatabase(const ServerDatabaseSettings& settings);
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    SQLHDBC GetConnectionHandle() const { return connection_.Handle(); }
    // 1 for the DXQ back end, 0 for SQL Server.
    int IsDXQ() const { return settings_.isDXQ; }

private:
    ServerDatabaseSettings settings_;
    std::shared_ptr<AutoODBCEnvironmentHandle> environment_;
    ODBCConnectionReference connection_;
};

[[nodiscard]] std::unique_ptr<ServerDatabase> OpenServerDatabase(
    const ServerDatabaseSettings& settings);

// The signed-data authentication of the server's writers is always on.
[[nodiscard]] inline bool IsAuthenticationDisabled() { return false; }
