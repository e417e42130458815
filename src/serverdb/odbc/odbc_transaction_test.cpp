/*
 * Exercises transaction scopes: nesting and repeated commits on a scratch SQLite database,
 * isolation and refused commits on the server database. The nesting tests write through one
 * connection and count through another, so a count shows what was committed rather than what the
 * writer sees.
 */
#include "serverdb/odbc/odbc_transaction.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/odbc/odbc_handles.h"
#include "serverdb/odbc/odbc_statement.h"
#include "testing/odbc_environment.h"
#include "testing/scratch_directory.h"
#include "testing/server_database_fixture.h"

namespace {

// Members are built in declaration order, directory and environment before the connection that
// needs them; the constructor body then creates T. Destruction runs in reverse, so the connection
// goes before the directory that holds its database.
class NestedTransactionTest : public ::testing::Test {
protected:
    NestedTransactionTest() { Insert("create table T (ID integer)"); }

    static std::string DataSource(const testing_support::ScratchDirectory& scratch) {
        return testing_support::SharedOdbcEnvironment().SQLiteConnectionString(
            scratch.Join("transactions.db"));
    }

    // Runs whatever SQL it is given; the work is committed at once unless a scope is open on this
    // connection.
    void Insert(const std::string& sql) {
        ODBCStatement statement(connection_.Handle());
        statement.ExecuteDirect(sql);
    }
    // Counted on a second connection, which sees only committed rows.
    std::string CommittedRows() {
        ODBCConnectionReference reader(environment_, DataSource(scratch_), 15'000'000);
        ODBCStatement statement(reader.Handle());
        statement.ExecuteDirect("select count(*) from T");
        EXPECT_TRUE(statement.Fetch());
        return statement.GetText(1);
    }

    testing_support::ScratchDirectory scratch_;
    std::shared_ptr<AutoODBCEnvironmentHandle> environment_ =
        MakeSharedODBCEnvironment(SQL_OV_ODBC2);
    ODBCConnectionReference connection_{environment_, DataSource(scratch_), 15'000'000};
};

TEST_F(NestedTransactionTest, OutcomeOfEachNesting) {
    enum class Inner { Committed, LeftOpen };
    enum class Outer { Committed, LeftOpen };
    struct Case {
        const char* name;
        Inner inner;
        Outer outer;
        bool expectFailure;
        const char* committedRows;
    };
    // With the inner scope left open, its destructor only marks the connection in the registry;
    // outer.Commit finds the mark, rolls back rows 1 and 2 and throws. With the outer left open
    // nothing throws, as its destructor rolls back.
    const Case cases[] = {
        {"both commit", Inner::Committed, Outer::Committed, false, "2"},
        {"inner left open", Inner::LeftOpen, Outer::Committed, true, "0"},
        {"outer left open", Inner::Committed, Outer::LeftOpen, false, "0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Insert("delete from T");
        bool failed = false;
        {
            ODBCTransaction outer(connection_.Handle());
            Insert("insert into T values (1)");
            {
                ODBCTransaction inner(connection_.Handle());
                Insert("insert into T values (2)");
                if (row.inner == Inner::Committed) inner.Commit();
            }
            // Even a committed inner scope has only ended itself; the outer one still holds the
            // work.
            EXPECT_EQ(CommittedRows(), "0");
            if (row.outer == Outer::Committed) {
                try {
                    outer.Commit();
                } catch (const ODBCNestedTransactionFailure&) {
                    failed = true;
                }
            }
        }
        EXPECT_EQ(failed, row.expectFailure);
        EXPECT_EQ(CommittedRows(), row.committedRows);
        // Autocommit is back: a plain statement is committed at once.
        Insert("insert into T values (3)");
        Insert("delete from T where ID = 3");
        EXPECT_EQ(CommittedRows(), row.committedRows);
    }
}

// The first Commit clears active_, so the second returns before SQLEndTran and the destructor has
// nothing to roll back.
TEST_F(NestedTransactionTest, ASecondCommitChangesNothing) {
    ODBCTransaction transaction(connection_.Handle());
    Insert("insert into T values (1)");
    transaction.Commit();
    transaction.Commit();
    EXPECT_EQ(CommittedRows(), "1");
}

using ServerTransactionTest = testing_support::ServerDatabaseTest;

TEST_F(ServerTransactionTest, IsolationLevelHoldsForTheScopeOnly) {
    const auto database = Open();
    const SQLHDBC connection = database->GetConnectionHandle();
    const auto isolation = [&] {
        SQLUINTEGER level = 0;
        EXPECT_EQ(SQLGetConnectAttrW(connection, SQL_ATTR_TXN_ISOLATION, &level, SQL_IS_UINTEGER,
                                     nullptr),
                  SQL_SUCCESS);
        return level;
    };
    const SQLUINTEGER before = isolation();
    // Were the default already serializable, the checks below would pass without the scope
    // changing anything.
    ASSERT_NE(before, static_cast<SQLUINTEGER>(SQL_TXN_SERIALIZABLE));
    enum class End { Commit, Destroy };
    // Commit restores the level itself, an uncommitted scope through Rollback in its destructor.
    // RestoreIsolation zeroes the saved level, so a later call does nothing.
    for (const End end : {End::Commit, End::Destroy}) {
        SCOPED_TRACE(static_cast<int>(end));
        {
            ODBCTransaction transaction(connection, SQL_TXN_SERIALIZABLE);
            EXPECT_EQ(isolation(), static_cast<SQLUINTEGER>(SQL_TXN_SERIALIZABLE));
            if (end == End::Commit) transaction.Commit();
        }
        EXPECT_EQ(isolation(), before);
    }
}

TEST_F(ServerTransactionTest, ACommitTheServerRefusesThrowsAndKeepsNothing) {
    // The deferred key is checked only at commit, after every statement succeeded.
    Sql("DROP TABLE IF EXISTS DEFERRED_KEYS;"
        "CREATE TABLE DEFERRED_KEYS (ID integer UNIQUE DEFERRABLE INITIALLY DEFERRED)");
    const auto database = Open();
    const SQLHDBC connection = database->GetConnectionHandle();
    {
        ODBCTransaction transaction(connection);
        ODBCStatement statement(connection);
        statement.ExecuteDirect("INSERT INTO DEFERRED_KEYS VALUES (1), (1)");
        // Commit rolls back and turns autocommit on before CheckODBCReturn throws, which the
        // checks after this block rely on.
        EXPECT_THROW(transaction.Commit(), ODBCException);
    }
    EXPECT_EQ(Sql("SELECT count(*) FROM DEFERRED_KEYS"), "0\n");
    // The connection is usable again and back in autocommit.
    ODBCStatement statement(connection);
    statement.ExecuteDirect("INSERT INTO DEFERRED_KEYS VALUES (2)");
    EXPECT_EQ(Sql("SELECT count(*) FROM DEFERRED_KEYS"), "1\n");
    Sql("DROP TABLE DEFERRED_KEYS");
}

}  // namespace
