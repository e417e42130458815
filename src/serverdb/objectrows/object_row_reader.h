#pragma once
// Reads one content object from a query whose row has, in this order: site ID, object
// ID, first and latest version (binary), parent ID, creation time, user name (at most
// 32 characters), content type, name (at most 255 characters) and the field-definition
// text (binary). The site name and the Mendule flag come from the caller. One thread at
// a time.

#include <memory>
#include <string_view>

#include "model/content/database_object.h"
#include "serverdb/odbc/odbc_statement.h"

enum class MenduleObject { No, Yes };

// Null when the query returns no row. The caller made the statement and bound the
// query's parameters. Throws UnexpectedResultsException for a second row, the
// classified ODBC exceptions (also for a NULL site ID, object ID, parent ID, creation
// time or content type) and the field-definition reader's exceptions.
[[nodiscard]] std::unique_ptr<DatabaseObject> ReadDatabaseObjectRow(ODBCStatement& statement,
                                                                    std::string_view query,
                                                                    std::string_view siteName,
                                                                    MenduleObject mendule);
