#include "serverdb/odbc/odbc_statement.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/log/log_manager.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/odbc/odbc_columns.h"
#include "serverdb/odbc/odbc_handles.h"
#include "serverdb/odbc/odbc_parameters.h"
#include "testing/log_capture.h"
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
        testing_support::SharedOdbcEnvironment().AddSQLiteDataSource("FerrioMechanics",
                                                                     scratch.Join("mechanics.db"));
        return "DSN=FerrioMechanics";
    }

    testing_support::ScratchDirectory scratch_;
    std::shared_ptr<AutoODBCEnvironmentHandle> environment_ =
        MakeSharedODBCEnvironment(SQL_OV_ODBC2);
    ODBCConnectionReference connection_{environment_, DataSource(scratch_), 15'000'000};
};

TEST_F(SQLiteStatementTest, GetTextReadsLongColumnsWholeAcrossChunks) {
    for (std::size_t length : {0u, 1u, 1023u, 1024u, 1025u, 3000u, 20000u}) {
        SCOPED_TRACE(length);
        std::string body;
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

}  // namespace
