/*
 * Joins the definitions kept in sqlite_master into one string, running the same append loop for
 * the tables and then for the indexes.
 */
#include "history/sqlite/sqlite_schema_dump.h"

#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_statement.h"

namespace {

void AppendDefinitions(sqlite3* connection, const char* query, std::string& schema) {
    SQLiteStatement statement = PrepareSQLite(connection, query);
    while (statement.Step() == SQLiteStatement::Row) {
        // The pointer is appended without a null test, so each query has to filter out rows whose
        // sql is null.
        schema += ColumnSQLiteText(statement, 0);
        schema += ';';
    }
    statement.Reset();
}

}  // namespace

std::string DumpSQLiteSchema(sqlite3* connection) {
    std::string schema;
    AppendDefinitions(
        connection,
        "select sql from sqlite_master where sql is not null and type = 'table' order by name",
        schema);
    AppendDefinitions(
        connection,
        "select sql from sqlite_master where sql is not null and type = 'index' order by name",
        schema);
    return schema;
}
