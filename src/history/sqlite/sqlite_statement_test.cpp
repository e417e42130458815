/*
 * Exercises the statement holder on a real in-memory database: preparing, stepping, resetting,
 * moving and the exact text of failures. Each test gets its own empty database from the fixture
 * and creates the tables it needs. Results are read back through SQL or through the column
 * functions, so the binding and column helpers are exercised along the way.
 */
#include "history/sqlite/sqlite_statement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_error.h"
#include "history/sqlite/sqlite_parameters.h"

namespace {

class SQLiteStatementTest : public ::testing::Test {
protected:
    // Declared in the fixture, so it outlives the statements local to a test body, which must be
    // finalized before their connection closes.
    SQLiteConnection connection_ = OpenSQLiteReadWrite(":memory:");
};

TEST_F(SQLiteStatementTest, OnlyTheFirstStatementOfATextIsPrepared) {
    ExecuteSQLite(connection_.Get(), "create table T (a INTEGER); insert into T values (7)");
    SQLiteStatement statement = PrepareSQLite(connection_.Get(), "select a from T; delete from T");
    ASSERT_EQ(statement.Step(), SQLiteStatement::Row);
    EXPECT_EQ(ColumnSQLiteInt64(statement, 0), 7);
    EXPECT_EQ(statement.Step(), SQLiteStatement::Done);
    EXPECT_EQ(statement.LastStepResult(), SQLiteStatement::Done);
    statement.Reset();

    // The count is still 1, which shows that the "delete from T" after the semicolon was never
    // run.
    SQLiteStatement count = PrepareSQLite(connection_.Get(), "select count(*) from T");
    ASSERT_EQ(count.Step(), SQLiteStatement::Row);
    EXPECT_EQ(ColumnSQLiteInt64(count, 0), 1);
}

TEST_F(SQLiteStatementTest, ResetStatementIsBoundAndSteppedAgain) {
    ExecuteSQLite(connection_.Get(), "create table T (a INTEGER)");
    SQLiteStatement insert = PrepareSQLite(connection_.Get(), "insert into T values (?)");
    for (int value : {1, 2, 3}) {
        BindSQLiteInt(insert, 1, value);
        EXPECT_EQ(insert.Step(), SQLiteStatement::Done);
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the next
        // round depends on this call. The three rounds leave 1 + 2 + 3 = 6.
        insert.Reset();
    }
    SQLiteStatement sum = PrepareSQLite(connection_.Get(), "select sum(a) from T");
    ASSERT_EQ(sum.Step(), SQLiteStatement::Row);
    EXPECT_EQ(ColumnSQLiteInt64(sum, 0), 6);
}

TEST_F(SQLiteStatementTest, FailuresRaiseWithTheConnectionsText) {
    ExecuteSQLite(connection_.Get(), "create table T (a INTEGER NOT NULL)");
    struct Case {
        const char* name;
        std::function<void()> step;
        const char* message;
    };
    // The two numbers at the end of a message are the high and low parts of SQLite's extended
    // result code. A NOT NULL failure is 1299 = 5 * 256 + 19, hence "5-19"; a plain error 1 gives
    // "0-1".
    const Case cases[] = {
        {"prepare", [&] { (void)PrepareSQLite(connection_.Get(), "selec 1"); },
         "near \"selec\": syntax error (SQLite error 0-1)"},
        {"step",
         [&] {
             SQLiteStatement s = PrepareSQLite(connection_.Get(), "insert into T values (null)");
             (void)s.Step();
         },
         "NOT NULL constraint failed: T.a (SQLite error 5-19)"},
        {"execute", [&] { ExecuteSQLite(connection_.Get(), "drop table Missing"); },
         "no such table: Missing (SQLite error 0-1)"},
        {"bind position",
         [&] {
             SQLiteStatement s = PrepareSQLite(connection_.Get(), "insert into T values (?)");
             // The statement has one parameter and positions count from 1, so position 2 is out of
             // range.
             BindSQLiteInt(s, 2, 1);
         },
         "column index out of range (SQLite error 0-25)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.step();
            ADD_FAILURE() << "no exception";
        } catch (const SQLite::Error& error) {
            EXPECT_EQ(error.GetMessageText(), c.message);
        }
    }
}

TEST_F(SQLiteStatementTest, CheckOfAStatementUsesItsConnection) {
    SQLiteStatement statement = PrepareSQLite(connection_.Get(), "select 1");
    EXPECT_EQ(CheckSQLiteStatementResult(0, statement.Get()), connection_.Get());
    // SQLITE_ROW is no failure of a step, yet the check raises for it; Step therefore sorts out
    // Row and Done before it calls the check.
    EXPECT_THROW(CheckSQLiteStatementResult(SQLITE_ROW, statement.Get()), SQLite::Error);
}

TEST_F(SQLiteStatementTest, MovedHolderFinalizesOnce) {
    SQLiteStatement first = PrepareSQLite(connection_.Get(), "select 1");
    SQLiteStatement second = std::move(first);
    EXPECT_EQ(first.Get(), nullptr);
    ASSERT_EQ(second.Step(), SQLiteStatement::Row);
    // The row reached through the second holder is still current after the move, because the
    // handle and the last step code travel together.
    first = std::move(second);
    EXPECT_EQ(first.LastStepResult(), SQLiteStatement::Row);
    EXPECT_EQ(ColumnSQLiteInt64(first, 0), 1);
}

}  // namespace
