/*
 * Exercises the USERINFO reader against a test database. The fixture stores rows whose signed data
 * is built from the same values as their columns, and can alter columns afterwards so that the two
 * disagree. The tests then read in two ways: into a map, which shows filtering, key folding and
 * replacement, and through a recorder, which shows the sequence of receiver calls when a read
 * completes and when it is cut short.
 */
#include "propagation/userrows/user_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "propagation/userdata/signed_data_check.h"
#include "propagation/userdata/signed_data_test_support.h"
#include "testing/log_capture.h"
#include "testing/server_database_fixture.h"

namespace {

using signed_data_test_support::BuiltInCertificates;
using signed_data_test_support::Deployment;
using signed_data_test_support::DeploymentContext;
using testing_support::SignedUserValues;

// Dollar quoting takes quotes and backslashes literally, so names and signed data need no
// escaping; the text must not itself contain "$q$", which would end the literal early.
std::string Quoted(const std::string& text) { return "$q$" + text + "$q$"; }

// An absent value becomes the bare keyword NULL while a present 0 becomes "0", so the column keeps
// the two apart.
std::string Number(const std::optional<std::int32_t>& value) {
    return value ? std::to_string(*value) : "NULL";
}

std::string Text(const std::optional<std::string>& value) {
    return value ? Quoted(*value) : "NULL";
}

// Null stores NULL in the MastheadUsername column, whereas the signed data is still made from the
// text in the values.
enum class MastheadColumn { Value, Null };

// Records the calls it receives.
class RecordingUsers : public RowReceiver<UserInfo> {
public:
    void Start() override { calls.push_back("start"); }
    // Records the username, not the map key, so a row made by User(1, ...) shows up as "user 1"
    // between "start" and "finish".
    void ReceiveRow(const UserInfo& row) override { calls.push_back(row.username); }
    void Finish() override { calls.push_back("finish"); }
    std::vector<std::string> calls;
};

class UserRowsTest : public testing_support::ServerDatabaseTest {
protected:
    // Stores the row with its signed data; the column values may differ from the
    // signed ones through the extra assignments (SQL "column = value, ...").
    void InsertUser(const SignedUserValues& v, MastheadColumn masthead = MastheadColumn::Value,
                    const std::string& changes = "") {
        // The record is signed from the values as passed in, before any column change is applied,
        // so an unchanged row matches its signature.
        const std::string signedData = testing_support::SignAttributeRecord(
            testing_support::MakeSignedAttributeRecord(testing_support::SignedUserRecordEntries(v)),
            Deployment().site);
        // The index follows the signed values' order, not the column order: 0 and 1 fill IsMaster
        // and CustomContent, 2 and 3 the two action columns, 4 CanCreateActions, and 5 to 10
        // CanLock through WebUILogin. A slip here would make columns and signature disagree.
        const auto flag = [&](int i) { return std::string(v.flags[i] ? "1" : "0"); };
        // The creation time is cut to whole seconds: 1'714'975'689'000'000 microseconds become
        // to_timestamp(1714975689). AT TIME ZONE 'UTC' then makes the stored time independent of
        // the session's time zone. The numbers are also out of column order: index 2 is
        // UnmanagedAssetPrivilege, 0 PostActionBehavior and 1 ActionScriptCommands.
        Sql("INSERT INTO USERINFO (UserID, MastheadUsername, Username, IsMaster, CustomContent, "
            "UserCreationTime, LastLoginTime, ShowOtherUsersActions, StopOtherUsersActions, "
            "UnmanagedAssetPrivilege, ApproverRoleID, LdapID, LdapDN, GUID, CanCreateActions, "
            "PostActionBehavior, ActionScriptCommands, CanLock, CanSendMultipleRefresh, "
            "CanSubmitQueries, ConsoleLogin, APILogin, WebUILogin, IsDeleted, LoginPermission, "
            "SignedData) VALUES (" +
            std::to_string(v.userId) + ", " +
            (masthead == MastheadColumn::Null ? "NULL" : Quoted(v.mastheadUsername)) + ", " +
            Quoted(v.username) + ", " + flag(0) + ", " + flag(1) + ", " + "to_timestamp(" +
            std::to_string(v.creationTime / 1'000'000) +
            ") AT TIME ZONE 'UTC', '2030-01-01 00:00:00', " + flag(2) + ", " + flag(3) + ", " +
            std::to_string(v.numbers[2]) + ", " + Number(v.approverRoleId) + ", " +
            Number(v.ldapId) + ", " + Text(v.ldapDn) + ", " + Text(v.guid) + ", " + flag(4) + ", " +
            std::to_string(v.numbers[0]) + ", " + std::to_string(v.numbers[1]) + ", " + flag(5) +
            ", " + flag(6) + ", " + flag(7) + ", " + flag(8) + ", " + flag(9) + ", " + flag(10) +
            ", " + std::to_string(v.isDeleted) + ", " + std::to_string(v.loginPermission) + ", " +
            Quoted(signedData) + ")");
        // The update leaves SignedData as it was, so the row then carries a signature over the old
        // values.
        if (!changes.empty()) {
            Sql("UPDATE USERINFO SET " + changes + " WHERE UserID = " + std::to_string(v.userId));
        }
    }

    static SignedUserValues User(std::int32_t id, std::string mastheadName) {
        SignedUserValues v;
        v.userId = id;
        v.mastheadUsername = std::move(mastheadName);
        v.username = "user " + std::to_string(id);
        // A whole number of seconds, so the division in InsertUser loses nothing and the time can
        // be compared exactly after reading.
        v.creationTime = 1'714'975'689'000'000;
        return v;
    }

    // Members are built in this order and destroyed in reverse, so the certificates are in place
    // before the context is made and outlast it.
    BuiltInCertificates builtIn_;
    SecureDataContext context_ = DeploymentContext();
    std::unique_ptr<ServerDatabase> database_ = Open();
};

TEST_F(UserRowsTest, ReadsEveryColumnOfALiveUser) {
    SignedUserValues v = User(7, "op");
    v.flags = {true, false, false, false, false, false, false, false, false, false, false};
    v.numbers = {3, 200, 4};
    // A present 0, which must come back as 0 and not as an absent value; approverRoleId stays
    // unset to cover the NULL case.
    v.ldapId = 0;
    v.ldapDn = "cn=\xC3\xA9ric,dc=example";
    v.guid = "0A1B2C3D-0000-1111-2222-333344445555";
    v.loginPermission = 1;
    InsertUser(v);
    SignedUserValues deleted = User(8, "gone");
    deleted.isDeleted = 1;
    InsertUser(deleted);

    UserMap users;
    ReadUsers(context_, *database_, users);
    ASSERT_EQ(users.size(), 1u);
    // The row was stored as "op"; the lookup succeeds because the map's order ignores ASCII case.
    const UserInfo& user = users.at("OP");
    EXPECT_EQ(user.userId, 7);
    EXPECT_EQ(user.mastheadUsername, "op");
    EXPECT_EQ(user.username, "user 7");
    // A master operator row keeps the permission columns as they stand.
    UserPermissions expected;
    // Built from the default constructor on purpose: UserPermissions(MasterOperator::Yes) would
    // turn on every flag and put 2 in each number, while the row holds one flag and 3, 200 and 4.
    expected.isMaster = true;
    expected.postActionBehavior = 3;
    expected.actionScriptCommands = 200;
    expected.unmanagedAssetPrivilege = 4;
    EXPECT_EQ(user.permissions, expected);
    EXPECT_EQ(user.creationTime.ToMicrosecondsSinceEpoch(), 1'714'975'689'000'000);
    EXPECT_EQ(user.lastLoginTime.date.year, 2030u);
    EXPECT_EQ(user.approverRoleId, std::nullopt);
    EXPECT_EQ(user.ldapId, 0);
    EXPECT_EQ(user.ldapDn, "cn=\xC3\xA9ric,dc=example");
    EXPECT_EQ(user.guid, "0A1B2C3D-0000-1111-2222-333344445555");
    EXPECT_EQ(user.loginPermission, 1);
}

// Users 1 and 2 both have a NULL masthead name and share the key "", leaving 2. User 4 replaces 3,
// but the key keeps its first spelling, "Admin". The two accented names stay apart because only
// ASCII letters fold. The results 2 and 4 rely on rows arriving in insertion order.
TEST_F(UserRowsTest, LaterRowsOfOneMastheadNameReplaceEarlierOnes) {
    InsertUser(User(1, ""), MastheadColumn::Null);
    InsertUser(User(2, ""), MastheadColumn::Null);
    InsertUser(User(3, "Admin"));
    InsertUser(User(4, "ADMIN"));
    InsertUser(User(5, "\xC3\x89ric"));
    InsertUser(User(6, "\xC3\xA9ric"));

    UserMap users;
    // An entry that no row matches must survive, since ReadUsers adds to the map without clearing
    // it.
    users["stale"].userId = 99;
    ReadUsers(context_, *database_, users);
    std::vector<std::pair<std::string, std::int32_t>> entries;
    for (const auto& [name, user] : users) entries.emplace_back(name, user.userId);
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"", 2}, {"Admin", 4}, {"stale", 99}, {"\xC3\x89ric", 5}, {"\xC3\xA9ric", 6}};
    EXPECT_EQ(entries, expected);
}

TEST_F(UserRowsTest, AChangedRowEndsTheRead) {
    InsertUser(User(1, "first"));
    InsertUser(User(2, "second"), MastheadColumn::Value, "Username = 'someone else'");
    InsertUser(User(3, "third"));
    RecordingUsers receiver;
    ODBCStatement statement(database_->GetConnectionHandle());
    try {
        // The condition may carry an "order by"; here it fixes which rows come before the failing
        // one, so the recorded calls are predictable.
        ReadUserRows(context_, statement, "IsDeleted = 0 order by UserID", receiver);
        ADD_FAILURE() << "read";
    } catch (const SignedDataVerificationFailure& failure) {
        EXPECT_STREQ(failure.what(),
                     "SignedDataVerificationFailure in data type 'USERINFO' object '2' "
                     "attribute 'username'");
    }
    // Row 1 stays delivered, row 2 fails its check before delivery, and neither row 3 nor Finish
    // is reached.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"start", "user 1"}));
}

TEST_F(UserRowsTest, SelectsWithTheGivenCondition) {
    InsertUser(User(1, "first"));
    InsertUser(User(2, "second"));
    RecordingUsers receiver;
    ODBCStatement statement(database_->GetConnectionHandle());
    testing_support::LogCapture log({"database"});
    ReadUserRows(context_, statement, "UserID = 2", receiver);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"start", "user 2", "finish"}));
    const std::vector<std::string> lines = log.Lines();
    // Compares the whole logged statement, so any change to the column list or its order shows up
    // here; the condition ends the text exactly as it was passed in.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "database: select UserID, MastheadUsername, Username, IsMaster, "
                        "CustomContent, UserCreationTime, LastLoginTime, ShowOtherUsersActions, "
                        "StopOtherUsersActions, UnmanagedAssetPrivilege, ApproverRoleID, LdapID, "
                        "LdapDN, GUID, CanCreateActions, PostActionBehavior, "
                        "ActionScriptCommands, CanLock, CanSendMultipleRefresh, "
                        "CanSubmitQueries, ConsoleLogin, APILogin, WebUILogin, IsDeleted, "
                        "LoginPermission, SignedData from USERINFO where UserID = 2"),
              lines.end());
}

}  // namespace
