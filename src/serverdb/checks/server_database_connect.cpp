/*
 * Opens the connection and runs the checks on it before handing it over. The unique_ptr owns it
 * throughout, so an exception from a check destroys it.
 */
#include "serverdb/checks/server_database_connect.h"

#include "serverdb/checks/action_site_check.h"
#include "serverdb/checks/code_page_check.h"
#include "serverdb/checks/database_version_check.h"

std::unique_ptr<ServerDatabase> ConnectToServerDatabase(const ServerDatabaseSettings& settings) {
    std::unique_ptr<ServerDatabase> database = OpenServerDatabase(settings);
    CheckCodePage(*database);
    CheckDatabaseVersion(database->GetConnectionHandle());
    (void)CheckActionSite(*database);  // only its existence matters here
    return database;
}
