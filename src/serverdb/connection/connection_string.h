#pragma once
// The ODBC connection string of the server database's settings. User and password are
// always written in braces with "}" doubled, for either back end, so that no value can
// end its attribute early or add one. The string holds the clear password: it goes to
// the driver and nowhere else (never to a log or a message). Pure.

#include <string>

#include "serverdb/connection/data_source_drivers.h"
#include "serverdb/connection/server_database_settings.h"

[[nodiscard]] std::string BuildConnectionString(const ServerDatabaseSettings& settings,
                                                NativeClient nativeClient);
