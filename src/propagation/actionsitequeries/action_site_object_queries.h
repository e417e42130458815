#pragma once
// One content object by ID in its latest version: of the master action site, or of an
// external site by its name. The out object is assigned only when a row was read.
// Throws NothingReturnedFromQuery when no object matches, UnexpectedResultsException for
// a second row, the classified ODBC exceptions and the field-definition reader's
// exceptions. Runs on the caller's thread with its own statement on the database.

#include <cstdint>
#include <string_view>

#include "model/content/database_object.h"
#include "serverdb/connection/server_database.h"
#include "serverdb/objectrows/object_row_reader.h"

void QueryActionSiteObject(const ServerDatabase& database, std::int32_t id, MenduleObject mendule,
                           DatabaseObject& object);

void QueryExternalSiteObject(const ServerDatabase& database, std::string_view siteName,
                             std::int32_t id, MenduleObject mendule, DatabaseObject& object);
