/*
 * Runs ReadServerId on a DBINFO table with one row and then with none.
 */
#include "propagation/servercredentials/server_id.h"

#include <gtest/gtest.h>

#include "serverdb/errors/odbc_exceptions.h"
#include "testing/server_database_fixture.h"

namespace {

class ServerIdTest : public testing_support::ServerDatabaseTest {
protected:
    ServerIdTest() { Sql("ALTER TABLE DBINFO ADD COLUMN ServerID smallint"); }
    std::unique_ptr<ServerDatabase> database_ = Open();
};

TEST_F(ServerIdTest, ReadsTheServersIdFromItsOneRow) {
    // 200 is above 127, the largest signed byte, so reading the column as signed would give
    // another number.
    Sql("UPDATE DBINFO SET ServerID = 200");
    EXPECT_EQ(ReadServerId(*database_), 200);
    Sql("DELETE FROM DBINFO");
    EXPECT_THROW((void)ReadServerId(*database_), NothingReturnedFromQuery);
}

}  // namespace
