#pragma once
// Writes one content object into the server database: a new version vector from
// update_objectManyVersion, a row of EXTERNAL_OBJECT_DEFS with the fields as
// their field-definition text, and for a Mendule its kind in CONTENT_TYPES
// (kept when one is recorded). All in one transaction on the database's
// connection, rolled back when any statement fails. Throws the classified ODBC
// exceptions. One thread at a time.

#include "model/content/database_object.h"
#include "serverdb/connection/server_database.h"

// The object's new version vector.
[[nodiscard]] DatabaseObject::VersionVector WriteExternalObjectDefinition(
    const ServerDatabase& database, const DatabaseObject& object);
