/*
 * Checks the permission defaults and the master operator's set, then the name order on its own and
 * as the key order of the user and writer maps. No database is involved.
 */
#include "propagation/users/user_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "propagation/users/custom_site_writer.h"

namespace {

TEST(UserPermissionsTest, MasterRecordHoldsEveryPermission) {
    const UserPermissions ordinary;
    const UserPermissions notMaster(MasterOperator::No);
    const UserPermissions master(MasterOperator::Yes);
    // Asking for No must give exactly the default set, the level of 2 included.
    EXPECT_EQ(notMaster, ordinary);
    EXPECT_FALSE(ordinary.isMaster);
    EXPECT_FALSE(ordinary.webUILogin);
    EXPECT_EQ(ordinary.postActionBehavior, 0);
    EXPECT_EQ(ordinary.unmanagedAssetPrivilege, 0);
    EXPECT_EQ(ordinary.defaultLevel, 2);

    // The flags are listed by hand, so a flag added to the struct is covered only once it is named
    // here too.
    for (bool flag : {master.isMaster, master.customContent, master.showOtherUsersActions,
                      master.stopOtherUsersActions, master.canCreateActions, master.canLock,
                      master.canSendMultipleRefresh, master.canSubmitQueries, master.consoleLogin,
                      master.apiLogin, master.webUILogin}) {
        EXPECT_TRUE(flag);
    }
    for (std::int32_t number : {master.postActionBehavior, master.actionScriptCommands,
                                master.unmanagedAssetPrivilege, master.defaultLevel}) {
        EXPECT_EQ(number, 2);
    }
    EXPECT_EQ(UserInfo().loginPermission, 2);
}

TEST(UserNameOrderTest, FoldsOnlyAsciiLettersAndComparesUnsignedBytes) {
    struct Case {
        std::string a;
        std::string b;
        int expected;  // sign of a against b
    };
    const std::vector<Case> cases = {
        {"alice", "ALICE", 0},
        {"Bob", "alice", 1},
        {"bob", "bobby", -1},
        {"", "a", -1},
        // Only A-Z fold: "[" (0x5B) sits between the upper and the lower letters.
        {"[", "a", -1},
        {"[", "A", -1},
        // Bytes from 0x80 up come after every ASCII letter and are not folded.
        {"\xC3\x89", "z", 1},
        {"\xC3\x89", "\xC3\xA9", -1},
    };
    const UserNameLess less;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.a + " / " + row.b);
        // Derives a three-way sign from two less-than calls; when neither name is less, the result
        // is 0 and a map treats them as one key. For "[" against "A", the letter folds to 0x61,
        // which is above 0x5B, giving -1.
        const int sign = less(row.a, row.b) ? -1 : less(row.b, row.a) ? 1 : 0;
        EXPECT_EQ(sign, row.expected);
    }
}

TEST(UserNameOrderTest, NamesDifferingInAsciiCaseShareOneEntry) {
    UserMap users;
    users["Admin"].userId = 1;
    // Finds the entry made for "Admin" and changes its value; the key keeps its first spelling.
    users["ADMIN"].userId = 2;
    users["\xC3\x89ric"].userId = 3;
    users["\xC3\xA9ric"].userId = 4;
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users.at("admin").userId, 2);
    EXPECT_EQ(users.begin()->first, "Admin");

    CustomSiteWriterMap writers;
    writers["Site"]["op"].mastheadUsername = "op";
    // Folding applies at both levels, so the site and the writer are both found again and the
    // inner value is overwritten.
    writers["SITE"]["OP"].mastheadUsername = "OP";
    ASSERT_EQ(writers.size(), 1u);
    ASSERT_EQ(writers.at("site").size(), 1u);
    EXPECT_EQ(writers.at("site").at("Op").mastheadUsername, "OP");
}

}  // namespace
