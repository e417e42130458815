#pragma once
// Owners of ODBC environment and connection handles. The environment and connection
// owners free their handle when the last shared pointer to them ends; an
// ODBCConnectionReference is one open connection, disconnected and freed when its last
// copy ends. A failure while connecting throws the classified exception of the
// driver's diagnostics and frees what was allocated. A connection and its copies are
// used by one thread at a time.

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string_view>

#include "foundation/time/date_time.h"

class AutoODBCEnvironmentHandle {
public:
    explicit AutoODBCEnvironmentHandle(SQLHENV handle) : handle_(handle) {}
    ~AutoODBCEnvironmentHandle();
    AutoODBCEnvironmentHandle(const AutoODBCEnvironmentHandle&) = delete;
    AutoODBCEnvironmentHandle& operator=(const AutoODBCEnvironmentHandle&) = delete;
    SQLHENV Get() const { return handle_; }

private:
    SQLHENV handle_;
};

class AutoODBCDatabaseHandle {
public:
    explicit AutoODBCDatabaseHandle(SQLHDBC handle) : handle_(handle) {}
    ~AutoODBCDatabaseHandle();
    AutoODBCDatabaseHandle(const AutoODBCDatabaseHandle&) = delete;
    AutoODBCDatabaseHandle& operator=(const AutoODBCDatabaseHandle&) = delete;
    SQLHDBC Get() const { return handle_; }

private:
    SQLHDBC handle_;
};

// An environment set to the ODBC version (SQL_OV_ODBC2 or SQL_OV_ODBC3).
std::shared_ptr<AutoODBCEnvironmentHandle> MakeSharedODBCEnvironment(int odbcVersion);

class ODBCConnectionReference {
public:
    // Connects without prompting. The password, when given, is hidden from every
    // diagnostic text that the connection attempt logs or throws.
    ODBCConnectionReference(const std::shared_ptr<AutoODBCEnvironmentHandle>& environment,
                            std::string_view connectionString, TimeInterval loginTimeout,
                            std::string_view password = {});
    SQLHDBC Handle() const { return connection_->handle.Get(); }

private:
    struct Connection {
        explicit Connection(SQLHDBC h) : handle(h) {}
        ~Connection();
        AutoODBCDatabaseHandle handle;
        bool connected = false;
    };
    std::shared_ptr<Connection> connection_;
};
