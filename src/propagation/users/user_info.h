#pragma once
// One console user (a USERINFO row) and the map of users by masthead user name. Plain
// values, copied freely; one thread at a time.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "foundation/time/date_time.h"
#include "propagation/users/user_name_order.h"

enum class MasterOperator { No, Yes };

struct UserPermissions {
    bool isMaster = false;
    bool customContent = false;
    bool showOtherUsersActions = false;
    bool stopOtherUsersActions = false;
    bool canCreateActions = false;
    bool canLock = false;
    bool canSendMultipleRefresh = false;
    bool canSubmitQueries = false;
    bool consoleLogin = false;
    bool apiLogin = false;
    bool webUILogin = false;
    std::int32_t postActionBehavior = 0;
    std::int32_t actionScriptCommands = 0;
    std::int32_t unmanagedAssetPrivilege = 0;
    // Not stored in the database: every row read keeps 2.
    std::int32_t defaultLevel = 2;

    UserPermissions() = default;
    // A master operator holds every flag and the value 2 for every number.
    explicit UserPermissions(MasterOperator master);

    friend bool operator==(const UserPermissions&, const UserPermissions&) = default;
};

struct UserInfo {
    std::int32_t userId = 0;
    std::string mastheadUsername;
    std::string username;
    UserPermissions permissions;
    DateTime creationTime;
    DateTime lastLoginTime;
    std::optional<std::int32_t> approverRoleId;
    std::optional<std::int32_t> ldapId;
    std::optional<std::string> ldapDn;
    std::optional<std::string> guid;
    std::uint8_t loginPermission = 2;
};

using UserMap = std::map<std::string, UserInfo, UserNameLess>;
