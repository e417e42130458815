/*
 * Exercises statements, parameters and columns against a real SQLite database file reached through
 * its ODBC driver. The fixture opens one connection and creates the table; the round-trip tests
 * write rows through one statement and read them back through another, so both directions are
 * checked together. Parameters and columns are bound before the statement executes.
 */
#include "serverdb/odbc/odbc_statement.h"

#include <gtest/gtest.h>

#include <string>

#include "serverdb/errors/odbc_diagnostics.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/odbc/odbc_columns.h"
#include "serverdb/odbc/odbc_handles.h"
#include "serverdb/odbc/odbc_parameters.h"
#include "testing/odbc_environment.h"
#include "testing/scratch_directory.h"

namespace {

// A fresh SQLite database through its ODBC driver, with one table of texts, blobs and
// integers.
class SQLiteStatementTest : public ::testing::Test {
protected:
    SQLiteStatementTest() {
        Run("create table T (ID integer, Body text, Data blob, Number integer)");
    }

    void Run(const std::string& sql) {
        ODBCStatement statement(connection_.Handle());
        statement.ExecuteDirect(sql);
    }

    static std::string DataSource(const testing_support::ScratchDirectory& scratch) {
        return testing_support::SharedOdbcEnvironment().SQLiteConnectionString(
            scratch.Join("mechanics.db"));
    }

    // The order matters: the connection needs the directory's path and the environment, so it is
    // declared last and therefore destroyed first.
    testing_support::ScratchDirectory scratch_;
    std::shared_ptr<AutoODBCEnvironmentHandle> environment_ =
        MakeSharedODBCEnvironment(SQL_OV_ODBC2);
    ODBCConnectionReference connection_{environment_, DataSource(scratch_), 15'000'000};
};

TEST_F(SQLiteStatementTest, GetTextReadsLongColumnsWholeAcrossChunks) {
    // The lengths surround the reader's first buffer of 1024 units: 1023 fit beside the NUL, and
    // 1024 is the first length to be cut.
    for (std::size_t length : {0u, 1u, 1023u, 1024u, 1025u, 3000u, 20000u}) {
        SCOPED_TRACE(length);
        std::string body;
        // The accented letter is two UTF-8 bytes but one UTF-16 unit, so 1024 characters make 1366
        // bytes and still 1024 units.
        for (std::size_t i = 0; i < length; ++i) body += (i % 3 == 0) ? "\xC3\xA9" : "x";
        Run("delete from T");
        ODBCStatement insert(connection_.Handle());
        SQLLongTextParameter text;
        text.Bind(insert, 1, body);
        insert.ExecuteDirect("insert into T (ID, Body) values (1, ?)");

        ODBCStatement select(connection_.Handle());
        select.ExecuteDirect("select Body from T");
        ASSERT_TRUE(select.Fetch());
        EXPECT_EQ(select.GetText(1), body);
    }
}

TEST_F(SQLiteStatementTest, GetBytesReadsBinaryColumnsWhole) {
    // A binary read has no NUL, so 1024 bytes fill the first buffer exactly and 1025 is the first
    // length to be cut.
    for (std::size_t length : {1u, 1024u, 1025u, 5000u}) {
        SCOPED_TRACE(length);
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i % 256);
        Run("delete from T");
        ODBCStatement insert(connection_.Handle());
        SQLBinaryParameter data;
        data.Bind(insert, 1, bytes);
        insert.ExecuteDirect("insert into T (ID, Data) values (1, ?)");

        ODBCStatement select(connection_.Handle());
        select.ExecuteDirect("select Data from T");
        ASSERT_TRUE(select.Fetch());
        EXPECT_EQ(select.GetBytes(1), bytes);
    }
}

// Without indicators a NULL integer would keep the previous row's value.
TEST_F(SQLiteStatementTest, NullColumnsReadAsEmptyAndZero) {
    Run("insert into T (ID, Body, Number) values (1, 'one', 7)");
    Run("insert into T (ID, Body, Number) values (2, NULL, NULL)");
    ODBCStatement select(connection_.Handle());
    SQLIntegerColumn number;
    SQLBindCharColumn<16> body;
    number.Bind(select, 1);
    body.Bind(select, 2);
    // Body is selected twice: column 2 is bound, while columns 3 and 4 are read with SQLGetData,
    // which drivers need only support past the last bound column.
    select.ExecuteDirect("select Number, Body, Body, Data from T order by ID");
    ASSERT_TRUE(select.Fetch());
    EXPECT_EQ(number.Value(), 7);
    EXPECT_EQ(body.GetText(), "one");
    ASSERT_TRUE(select.Fetch());
    EXPECT_TRUE(number.IsNull());
    EXPECT_EQ(number.Value(), 0);
    EXPECT_EQ(body.GetText(), "");
    EXPECT_EQ(select.GetText(3), "");
    EXPECT_EQ(select.GetBytes(4), "");
    EXPECT_FALSE(select.Fetch());
}

TEST_F(SQLiteStatementTest, BoundTextColumnIsCutToItsWidth) {
    Run("insert into T (ID, Body) values (1, 'abcdefghij')");
    ODBCStatement select(connection_.Handle());
    // The buffer has 5 units, 4 and a NUL. For a reported length of 20 bytes, or 10 units, GetText
    // takes the smaller of 4 and 10.
    SQLBindCharColumn<4> body;
    body.Bind(select, 1);
    select.ExecuteDirect("select Body from T");
    ASSERT_TRUE(select.Fetch());
    EXPECT_EQ(body.GetText(), "abcd");
}

TEST_F(SQLiteStatementTest, EmptyTextParameterIsNullOnlyWhenAsked) {
    struct Case {
        EmptyText empty;
        const char* expected;
    };
    for (const Case& row : {Case{EmptyText::AsEmpty, "0"}, Case{EmptyText::AsNull, "1"}}) {
        SCOPED_TRACE(row.expected);
        Run("delete from T");
        ODBCStatement insert(connection_.Handle());
        SQLBindCharParameter<32> body;
        body.Bind(insert, 1, "", row.empty);
        insert.ExecuteDirect("insert into T (ID, Body) values (1, ?)");
        ODBCStatement select(connection_.Handle());
        // SQLite answers 1 for a stored NULL and 0 for an empty text, which tells the two cases
        // apart.
        select.ExecuteDirect("select Body is null from T");
        ASSERT_TRUE(select.Fetch());
        EXPECT_EQ(select.GetText(1), row.expected);
    }
}

TEST_F(SQLiteStatementTest, RowCountAndPreparedExecution) {
    ODBCStatement insert(connection_.Handle());
    SQLIntegerParameter id;
    // One prepared text runs with IDs 1, 2 and 3, so the update below matches two rows.
    insert.Prepare("insert into T (ID) values (?)");
    for (int i = 1; i <= 3; ++i) {
        id.Bind(insert, 1, i);
        insert.Execute();
    }
    ODBCStatement update(connection_.Handle());
    EXPECT_TRUE(update.ExecuteDirect("update T set Number = 5 where ID >= 2"));
    EXPECT_EQ(update.RowCount(), 2);
}

TEST_F(SQLiteStatementTest, DriverErrorsThrowAndHideTheSecretsTheyRepeat) {
    ODBCStatement statement(connection_.Handle());
    EXPECT_THROW(statement.ExecuteDirect("select from nowhere"), ODBCException);

    std::u16string sql = u"select hunter2 from T";
    // Calls the driver directly, because ODBCStatement::Check takes no list of texts to hide. T
    // has no column of this name, so the statement is expected to fail with a message that repeats
    // it.
    const SQLRETURN code =
        SQLExecDirectW(statement.Handle(), reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS);
    try {
        CheckODBCReturn(code, statement.Handle(), SQL_HANDLE_STMT, {"hunter2"});
        FAIL() << "no exception";
    } catch (const ODBCException& error) {
        const std::string message(error.GetMessageText());
        // Absence alone would also pass if the driver had not repeated the name; the asterisks
        // show that a replacement took place.
        EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
        EXPECT_NE(message.find("********"), std::string::npos) << message;
    }
}

}  // namespace
