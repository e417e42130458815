/*
 * Opens the connection as the object is constructed: it copies the settings, gets an ODBC 2
 * environment, then connects with a string built from that copy.
 */
#include "serverdb/connection/server_database.h"

#include "serverdb/connection/connection_string.h"

namespace {

constexpr TimeInterval kLoginTimeout = 15'000'000;

}  // namespace

// ODBC 2 behaviour yields states such as S1T00 and 37000, which the error classifier compares
// with.
ServerDatabase::ServerDatabase(const ServerDatabaseSettings& settings)
    : settings_(settings),
      environment_(MakeSharedODBCEnvironment(SQL_OV_ODBC2)),
      connection_(environment_, BuildConnectionString(settings_, FindNativeClientDriver()),
                  kLoginTimeout, settings_.password) {}

std::unique_ptr<ServerDatabase> OpenServerDatabase(const ServerDatabaseSettings& settings) {
    return std::make_unique<ServerDatabase>(settings);
}
