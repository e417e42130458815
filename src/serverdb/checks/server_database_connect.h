#pragma once
// Opens the server database and checks it, in this order: code page, version and
// consistency, action site. A failed check closes the connection and throws the
// check's exception (code_page_check.h, database_version_check.h,
// action_site_check.h); failures to connect throw the ODBC exception family.

#include <memory>

#include "serverdb/connection/server_database.h"

[[nodiscard]] std::unique_ptr<ServerDatabase> ConnectToServerDatabase(
    const ServerDatabaseSettings& settings);
