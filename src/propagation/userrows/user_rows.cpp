/*
 * Reads user rows over ODBC and passes on those that agree with their signed data. ReadUserRows
 * binds a set of column buffers, runs the query, and for each fetched row builds a UserInfo,
 * checks it and gives it to the receiver. ReadUsers is the common case, collecting the rows not
 * marked deleted into a map. The select list, the bind numbers and the signed data's column number
 * describe one layout and must be changed together.
 */
#include "propagation/userrows/user_rows.h"

#include <string>

#include "propagation/userdata/signed_user_rows.h"
#include "serverdb/odbc/odbc_columns.h"
#include "serverdb/odbc/odbc_timestamp.h"

namespace {

// The order of the columns fixes the numbers in UserColumns::Bind. The text ends after "where ",
// so it is not a complete statement until a condition is appended.
constexpr std::string_view kSelectUsers =
    "select UserID, MastheadUsername, Username, IsMaster, CustomContent, UserCreationTime, "
    "LastLoginTime, ShowOtherUsersActions, StopOtherUsersActions, UnmanagedAssetPrivilege, "
    "ApproverRoleID, LdapID, LdapDN, GUID, CanCreateActions, PostActionBehavior, "
    "ActionScriptCommands, CanLock, CanSendMultipleRefresh, CanSubmitQueries, ConsoleLogin, "
    "APILogin, WebUILogin, IsDeleted, LoginPermission, SignedData from USERINFO where ";
// Follows the 25 bound columns and is fetched per row as text instead of into a fixed buffer. It
// stands last because many ODBC drivers let unbound columns be read only after the last bound one.
constexpr SQLUSMALLINT kUserSignedDataColumn = 26;

// Buffers that Fetch fills in place, so the object must stay where it is while rows are being
// fetched, and Row must be called before the next Fetch overwrites them.
struct UserColumns {
    SQLIntegerColumn userId;
    SQLBindCharColumn<32> mastheadUsername;
    SQLBindCharColumn<255> username;
    SQLByteColumn isMaster;
    SQLByteColumn customContent;
    SQLTimestampColumn creationTime;
    SQLTimestampColumn lastLoginTime;
    SQLByteColumn showOtherUsersActions;
    SQLByteColumn stopOtherUsersActions;
    SQLIntegerColumn unmanagedAssetPrivilege;
    SQLIntegerColumn approverRoleId;
    SQLIntegerColumn ldapId;
    SQLBindCharColumn<512> ldapDn;
    SQLBindCharColumn<36> guid;
    SQLByteColumn canCreateActions;
    SQLIntegerColumn postActionBehavior;
    SQLIntegerColumn actionScriptCommands;
    SQLByteColumn canLock;
    SQLByteColumn canSendMultipleRefresh;
    SQLByteColumn canSubmitQueries;
    SQLByteColumn consoleLogin;
    SQLByteColumn apiLogin;
    SQLByteColumn webUILogin;
    SQLByteColumn isDeleted;
    SQLByteColumn loginPermission;

    // The numbers are 1-based places in kSelectUsers. A column inserted in the middle shifts the
    // ones after it, here and in kUserSignedDataColumn.
    void Bind(ODBCStatement& statement) {
        userId.Bind(statement, 1);
        mastheadUsername.Bind(statement, 2);
        username.Bind(statement, 3);
        isMaster.Bind(statement, 4);
        customContent.Bind(statement, 5);
        creationTime.Bind(statement, 6);
        lastLoginTime.Bind(statement, 7);
        showOtherUsersActions.Bind(statement, 8);
        stopOtherUsersActions.Bind(statement, 9);
        unmanagedAssetPrivilege.Bind(statement, 10);
        approverRoleId.Bind(statement, 11);
        ldapId.Bind(statement, 12);
        ldapDn.Bind(statement, 13);
        guid.Bind(statement, 14);
        canCreateActions.Bind(statement, 15);
        postActionBehavior.Bind(statement, 16);
        actionScriptCommands.Bind(statement, 17);
        canLock.Bind(statement, 18);
        canSendMultipleRefresh.Bind(statement, 19);
        canSubmitQueries.Bind(statement, 20);
        consoleLogin.Bind(statement, 21);
        apiLogin.Bind(statement, 22);
        webUILogin.Bind(statement, 23);
        isDeleted.Bind(statement, 24);
        loginPermission.Bind(statement, 25);
    }

    // Copies the current buffers into a UserInfo that no longer depends on them. Flag columns
    // become true for any nonzero byte, and the deleted mark is left out, as the caller passes it
    // to the check separately.
    UserInfo Row() const {
        UserPermissions permissions(isMaster.Value() != 0 ? MasterOperator::Yes
                                                          : MasterOperator::No);
        permissions.customContent = customContent.Value() != 0;
        permissions.showOtherUsersActions = showOtherUsersActions.Value() != 0;
        permissions.stopOtherUsersActions = stopOtherUsersActions.Value() != 0;
        permissions.canCreateActions = canCreateActions.Value() != 0;
        permissions.canLock = canLock.Value() != 0;
        permissions.canSendMultipleRefresh = canSendMultipleRefresh.Value() != 0;
        permissions.canSubmitQueries = canSubmitQueries.Value() != 0;
        permissions.consoleLogin = consoleLogin.Value() != 0;
        permissions.apiLogin = apiLogin.Value() != 0;
        permissions.webUILogin = webUILogin.Value() != 0;
        permissions.postActionBehavior = postActionBehavior.Value();
        permissions.actionScriptCommands = actionScriptCommands.Value();
        permissions.unmanagedAssetPrivilege = unmanagedAssetPrivilege.Value();

        UserInfo user;
        user.userId = userId.Value();
        user.mastheadUsername = mastheadUsername.GetText();
        user.username = username.GetText();
        user.permissions = permissions;
        user.creationTime = Time(creationTime);
        user.lastLoginTime = Time(lastLoginTime);
        // NULL stays absent for the role, the LDAP values and the GUID. Turning it into 0 or an
        // empty string would fail the check, because the signed digests tell absent from empty.
        user.approverRoleId = Optional(approverRoleId);
        user.ldapId = Optional(ldapId);
        if (!ldapDn.IsNull()) user.ldapDn = ldapDn.GetText();
        if (!guid.IsNull()) user.guid = guid.GetText();
        user.loginPermission = loginPermission.Value();
        return user;
    }

    // A NULL timestamp becomes a default DateTime, since the fields it fills are not optional.
    static DateTime Time(const SQLTimestampColumn& column) {
        return column.IsNull() ? DateTime() : DateTimeFromSQLTimestamp(column.Value());
    }
    static std::optional<std::int32_t> Optional(const SQLIntegerColumn& column) {
        if (column.IsNull()) return std::nullopt;
        return column.Value();
    }
};

}  // namespace

// Keyed by masthead name, so of two rows with the same name the later one replaces the earlier.
void MakeUserMap::ReceiveRow(const UserInfo& row) { users_[row.mastheadUsername] = row; }

void ReadUsers(const SecureDataContext& context, const ServerDatabase& database, UserMap& users) {
    ODBCStatement statement(database.GetConnectionHandle());
    MakeUserMap receiver(users);
    ReadUserRows(context, statement, "IsDeleted = 0", receiver);
}

// The condition is appended to the query as it stands, so it must be a complete SQL expression
// such as "IsDeleted = 0".
void ReadUserRows(const SecureDataContext& context, ODBCStatement& statement,
                  std::string_view condition, RowReceiver<UserInfo>& receiver) {
    UserColumns columns;
    columns.Bind(statement);
    std::string sql(kSelectUsers);
    sql.append(condition);
    statement.ExecuteDirect(sql);
    receiver.Start();
    while (statement.Fetch()) {
        const UserInfo user = columns.Row();
        const std::string signedData = statement.GetText(kUserSignedDataColumn);
        // Runs before the row is handed on, so the receiver sees checked rows. A failure ends the
        // whole read: the exception leaves the loop, later rows are not fetched and Finish is not
        // called, though rows handed over earlier have already been received.
        CheckUserSignedData(context, signedData, user, columns.isDeleted.Value());
        receiver.ReceiveRow(user);
    }
    receiver.Finish();
}
