#pragma once
// The schema of a database as text: each table's definition followed by ";" in
// ascending order of table names, then each index definition followed by ";" in
// ascending order of index names (automatic indexes have no text and are left out).
// Empty for an empty database. Raises SQLite::Error.

#include <string>

struct sqlite3;

[[nodiscard]] std::string DumpSQLiteSchema(sqlite3* connection);
