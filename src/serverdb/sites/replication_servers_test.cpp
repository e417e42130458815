/*
 * Runs the replication server query over inserted rows and checks the filter on deleted rows, the
 * handling of a repeated ID and the conversion of seconds to microseconds.
 */
#include "serverdb/sites/replication_servers.h"

#include <gtest/gtest.h>

#include "testing/server_database_fixture.h"

namespace {

using ReplicationServersTest = testing_support::ServerDatabaseTest;

TEST_F(ReplicationServersTest, LiveServersByIDTheLaterRowWinning) {
    const auto database = Open();
    EXPECT_TRUE(FetchReplicationServers(*database).empty());
    Sql("INSERT INTO REPLICATION_SERVERS VALUES "
        "(1, 'one.example', 'http://one.example:52311', 60, 0),"
        "(2, 'deleted.example', 'http://deleted.example', 60, 1),"
        "(3, 'first.example', 'http://first.example', 5, 0),"
        "(3, 'later.example', 'http://later.example', 4294967295, 0)");
    const ReplicationServerMap servers = FetchReplicationServers(*database);
    // Four rows give two entries: server 2 is marked deleted, and the two rows of server 3 share
    // one key.
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers.at(1).dnsName, "one.example");
    EXPECT_EQ(servers.at(1).url, "http://one.example:52311");
    EXPECT_EQ(servers.at(1).interval, 60'000'000);
    EXPECT_EQ(servers.at(3).dnsName, "later.example");
    EXPECT_EQ(servers.at(3).interval, 4'294'967'295'000'000);
}

}  // namespace
