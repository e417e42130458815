#pragma once
// The server's action site exists: its creation time, from its one LOCAL_OBJECT_DEFS
// row of ID 0. Throws NoActionSiteFound without a row, ExceptionPL for two rows, and
// the ODBC exception family for driver failures. One thread per connection.

#include "foundation/time/date_time.h"
#include "serverdb/connection/server_database.h"

DateTime CheckActionSite(const ServerDatabase& database);
