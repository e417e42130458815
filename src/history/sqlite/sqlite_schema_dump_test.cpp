/*
 * Runs small scripts on in-memory databases and compares the result of DumpSQLiteSchema with an
 * exact string. The scripts create their objects out of name order, so a dump in order of creation
 * would not pass.
 */
#include "history/sqlite/sqlite_schema_dump.h"

#include <gtest/gtest.h>

#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_statement.h"

namespace {

TEST(SQLiteSchemaDumpTest, TablesThenIndexesEachInNameOrder) {
    struct Case {
        const char* name;
        const char* statements;
        const char* expected;
    };
    // SQLite stores the leading "create table" or "create index" in upper case and the rest as
    // typed, so "on" stays in lower case in the expected text.
    const Case cases[] = {
        {"empty database", "", ""},
        {"two tables and an index",
         "create table ZEBRA (z TEXT);"
         "create index ZEBRA_Z on ZEBRA (z);"
         "create table APPLE (a INTEGER)",
         "CREATE TABLE APPLE (a INTEGER);CREATE TABLE ZEBRA (z TEXT);"
         "CREATE INDEX ZEBRA_Z on ZEBRA (z);"},
        {"automatic index has no text",
         "create table K (k TEXT UNIQUE);"
         "create index B on K (k);"
         "create index A on K (k)",
         "CREATE TABLE K (k TEXT UNIQUE);CREATE INDEX A on K (k);CREATE INDEX B on K (k);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLiteConnection connection = OpenSQLiteReadWrite(":memory:");
        ExecuteSQLite(connection.Get(), c.statements);
        EXPECT_EQ(DumpSQLiteSchema(connection.Get()), c.expected);
    }
}

}  // namespace
