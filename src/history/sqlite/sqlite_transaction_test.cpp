/*
 * Checks transaction scopes from two sides: what a second connection to the same file may do while
 * the scope is open, and which rows are left after it ends. The fixture opens both connections on
 * one scratch file, because the locks under test work between connections. Failing begins and
 * rollbacks are provoked with SQL run past the scope object.
 */
#include "history/sqlite/sqlite_transaction.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_error.h"
#include "history/sqlite/sqlite_statement.h"
#include "testing/scratch_directory.h"

namespace {

class SQLiteTransactionTest : public ::testing::Test {
protected:
    SQLiteTransactionTest() {
        OpenSQLiteDatabase(connection_, location_, 0, SQLiteOpenMode::ReadWrite);
        OpenSQLiteDatabase(other_, location_, 0, SQLiteOpenMode::ReadWrite);
        ExecuteSQLite(connection_.Get(), "create table T (a INTEGER)");
    }

    std::int64_t RowCount() {
        SQLiteStatement count = PrepareSQLite(connection_.Get(), "select count(*) from T");
        EXPECT_EQ(count.Step(), SQLiteStatement::Row);
        return ColumnSQLiteInt64(count, 0);
    }

    // Whether the second connection may run the text at once (a time-out of 0).
    bool OtherMay(const char* text) {
        try {
            ExecuteSQLite(other_.Get(), text);
            return true;
        } catch (const SQLite::Error& error) {
            // A lock conflict is the one failure expected here; any other code fails the test
            // instead of passing for a lock.
            EXPECT_EQ(error.GetCode(), SQLITE_BUSY);
            return false;
        }
    }

    // The order matters: the location is built from the scratch directory, and the connections,
    // declared last, are destroyed before the directory.
    testing_support::ScratchDirectory scratch_;
    FileLocation location_{scratch_.Join("t.db")};
    SQLiteConnection connection_;
    SQLiteConnection other_;
};

TEST_F(SQLiteTransactionTest, KindTakesItsLockAndScopeCommitsOrRollsBack) {
    enum class End { Commit, Drop };
    struct Case {
        const char* name;
        SQLiteTransactionKind kind;
        End end;
        bool otherMayRead;
        bool otherMayWrite;
        std::int64_t rowsAfter;
    };
    // A deferred begin takes no lock until a statement needs one, an immediate one keeps other
    // writers out, and an exclusive one keeps readers out too.
    const Case cases[] = {
        {"deferred commit", SQLiteTransactionKind::Deferred, End::Commit, true, true, 1},
        {"immediate commit", SQLiteTransactionKind::Immediate, End::Commit, true, false, 1},
        {"exclusive commit", SQLiteTransactionKind::Exclusive, End::Commit, false, false, 1},
        {"exclusive dropped", SQLiteTransactionKind::Exclusive, End::Drop, false, false, 0},
        {"deferred dropped", SQLiteTransactionKind::Deferred, End::Drop, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecuteSQLite(connection_.Get(), "delete from T");
        {
            SQLiteTransaction transaction(connection_.Get(), c.kind);
            EXPECT_EQ(OtherMay("select * from T"), c.otherMayRead);
            // Creates and drops its table, so a permitted write leaves the schema as it was. Both
            // probes run before the insert, which would take the write lock even in a deferred
            // transaction.
            EXPECT_EQ(OtherMay("create table if not exists U (b); drop table U"), c.otherMayWrite);
            ExecuteSQLite(connection_.Get(), "insert into T values (1)");
            if (c.end == End::Commit) transaction.Commit();
        }
        EXPECT_EQ(RowCount(), c.rowsAfter);
        // Autocommit is on again (nonzero) only when no transaction is left open on the
        // connection.
        EXPECT_NE(sqlite3_get_autocommit(connection_.Get()), 0);
    }
}

TEST_F(SQLiteTransactionTest, DestructorDropsAFailingRollback) {
    {
        SQLiteTransaction transaction(connection_.Get(), SQLiteTransactionKind::Immediate);
        // The SQL commit ends the transaction without the scope knowing. Its rollback then fails
        // for want of a transaction, the destructor swallows that, and the row stays.
        ExecuteSQLite(connection_.Get(), "insert into T values (1); commit");
    }
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(SQLiteTransactionTest, FailedBeginLeavesNothingToRollBack) {
    ExecuteSQLite(other_.Get(), "begin exclusive transaction");
    EXPECT_THROW(SQLiteTransaction(connection_.Get(), SQLiteTransactionKind::Exclusive),
                 SQLite::Error);
    // The other connection still holds its lock and can commit, so the failed begin did not
    // disturb it.
    ExecuteSQLite(other_.Get(), "insert into T values (5); commit");
    EXPECT_EQ(RowCount(), 1);
}

}  // namespace
