/*
 * Checks database rows for site writers and users against the digests in their signed data. Each
 * function hands SignedDataCheck the signed text, a label for the row and a table of attribute
 * names, then states the value the row holds for each attribute number and calls Check. The
 * numbers are positions in the name tables, so the tables and the calls have to change together.
 */
#include "propagation/userdata/signed_user_rows.h"

#include <string>

#include "foundation/templates/message_template.h"
#include "propagation/userdata/signed_data_check.h"

namespace {

// The position is the attribute number used in CheckWriterSignedData: 3 is isowner, for example.
// The spelling ends up in the failure text, and moving an entry would make a failure name the
// wrong attribute.
const std::vector<std::string_view>& WriterAttributeNames() {
    static const std::vector<std::string_view> names = {
        "sitename",          "userid", "isdeleted", "isowner", "authorizingMasterOperatorID",
        "authorizingOwnerID"};
    return names;
}

// Indexed by attribute number, from id at 0 to PasswordHashAlgorithm at 29. Names whose attributes
// are not compared, such as managementRightsXML at 24, still hold their place; dropping one would
// shift the names after it, and isDeleted would no longer be at 28.
const std::vector<std::string_view>& UserAttributeNames() {
    static const std::vector<std::string_view> names = {"id",
                                                        "userID",
                                                        "username",
                                                        "isMaster",
                                                        "customContent",
                                                        "showOtherUsersActions",
                                                        "stopOtherUsersActions",
                                                        "canCreateActions",
                                                        "canLock",
                                                        "canSendMultipleRefresh",
                                                        "canSubmitQueries",
                                                        "consoleLogin",
                                                        "apiLogin",
                                                        "webUILogin",
                                                        "postActionBehavior",
                                                        "actionScriptCommands",
                                                        "unmanagedAssetPrivilege",
                                                        "userCreationTime",
                                                        "DEPRECATEDlastLoginTime",
                                                        "approverRole",
                                                        "ldapID",
                                                        "ldapDN",
                                                        "guid",
                                                        "loginPermission",
                                                        "managementRightsXML",
                                                        "managementRightsSMIME",
                                                        "ManagementRightsModified",
                                                        "passwordHash",
                                                        "isDeleted",
                                                        "PasswordHashAlgorithm"};
    return names;
}

// Position of isDeleted in UserAttributeNames. It is stated apart from the other user attributes
// because the deleted mark reaches the check as its own argument and not inside UserInfo.
constexpr std::uint32_t kUserIsDeletedAttribute = 28;

}  // namespace

// The two operator ids are checked even when absent: absence has a digest of its own, different
// from that of a present 0, so neither adding nor removing an id goes unnoticed.
void CheckWriterSignedData(const SecureDataContext& context, std::string_view signedData,
                           const CustomSiteName& siteName, WriterIsOwner isOwner,
                           WriterIsDeleted isDeleted, std::int32_t userId,
                           std::optional<std::int32_t> authorizingMasterOperatorId,
                           std::optional<std::int32_t> authorizingOwnerId) {
    const bool owner = isOwner == WriterIsOwner::Yes;
    const std::string userText = std::to_string(userId);
    // Names the row in a failure, with the values found in the row and not the signed ones: site
    // S, user 5, not an owner gives "site: S user: 5 isOwner: 0". The formatted text is copied
    // into a string in the same statement, since the view must not outlive the temporary it looks
    // into.
    std::string label(FormatText(LiteralFormatText("site: {s} user: {u} isOwner: {b}")
                                     .Append(siteName.GetName())
                                     .Append(userText)
                                     .Append(owner ? "1" : "0"))
                          .view());
    SignedDataCheck(context, signedData, "CUSTOM_SITE_WRITERS", std::move(label),
                    WriterAttributeNames())
        .ExpectValue(0, siteName)
        .ExpectValue(1, userId)
        .ExpectValue(2, isDeleted == WriterIsDeleted::Yes)
        .ExpectValue(3, owner)
        .ExpectValue(4, authorizingMasterOperatorId)
        .ExpectValue(5, authorizingOwnerId)
        .Check();
}

// The row is labelled by its user id alone, again the one found in the row. The user's attributes
// are numbered from 0, and the deleted mark goes in as a small number, not as a bool as in the
// writer check.
void CheckUserSignedData(const SecureDataContext& context, std::string_view signedData,
                         const UserInfo& user, std::uint8_t isDeleted) {
    SignedDataCheck(context, signedData, "USERINFO", std::to_string(user.userId),
                    UserAttributeNames())
        .ExpectUserAttributes(user, 0)
        .ExpectValue(kUserIsDeletedAttribute, SmallNumber{isDeleted})
        .Check();
}
