/*
 * Builds a permission set: No keeps the member defaults, while Yes turns on all eleven flags and
 * sets the four numbers to 2.
 */
#include "propagation/users/user_info.h"

UserPermissions::UserPermissions(MasterOperator master) {
    if (master == MasterOperator::No) return;
    isMaster = customContent = showOtherUsersActions = stopOtherUsersActions = true;
    canCreateActions = canLock = canSendMultipleRefresh = canSubmitQueries = true;
    consoleLogin = apiLogin = webUILogin = true;
    postActionBehavior = actionScriptCommands = unmanagedAssetPrivilege = defaultLevel = 2;
}
