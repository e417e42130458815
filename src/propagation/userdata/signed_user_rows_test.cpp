/*
 * Checks that a user row or a writer row passes when it equals what was signed, and that changing
 * one protected value produces a failure naming that attribute. The tests build the digests or
 * console values by hand, sign them with the site certificate and run the checks on altered rows.
 * SignedUser and SignedValues describe the same user from the row's side and the console's side,
 * so an edit to one needs the matching edit to the other.
 */
#include "propagation/userdata/signed_user_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crypto/signatures/signature_errors.h"
#include "propagation/userdata/signed_data_check.h"
#include "propagation/userdata/signed_data_test_support.h"

namespace {

using signed_data_test_support::BuiltInCertificates;
using signed_data_test_support::Deployment;
using signed_data_test_support::DeploymentContext;
using testing_support::EncodeFlag;
using testing_support::EncodeText;
using testing_support::EncodeUint32;
using testing_support::MakeSignedAttributeRecord;
using testing_support::Sha256Hex;
using testing_support::SignAttributeRecord;
using testing_support::SignedRecordEntries;
using testing_support::SignedUserRecordEntries;

// Returns the text of a value mismatch, or an empty string when the check passes. Exceptions of
// other types go through and fail the test, so a refused signature cannot be taken for a mismatch.
std::string Failure(const std::function<void()>& check) {
    try {
        check();
    } catch (const SignedDataVerificationFailure& failure) {
        return failure.what();
    }
    return "";
}

// The order of the members matters: they are initialized as declared, and DeploymentContext
// verifies the masthead, which needs the built-in certificates already installed.
class SignedUserRowsTest : public ::testing::Test {
protected:
    BuiltInCertificates builtIn_;
    SecureDataContext context_ = DeploymentContext();
};

// A user whose every protected value is set, and the console's record for it, written
// out attribute by attribute.
UserInfo SignedUser() {
    // Fields not set here, such as ldapId and guid, stay absent, which the cases for a present
    // LDAP id and GUID depend on.
    UserInfo user;
    user.userId = 5;
    user.mastheadUsername = "op";
    user.username = "Operator";
    user.permissions.customContent = true;
    user.permissions.canLock = true;
    user.permissions.webUILogin = true;
    user.permissions.postActionBehavior = 1;
    user.permissions.actionScriptCommands = 0x102;  // digested as its low byte
    user.permissions.unmanagedAssetPrivilege = 3;
    user.creationTime = DateTime(Date{.day = 2, .month = 1, .year = 1970}, TimeOfDay{}, {});
    user.lastLoginTime = user.creationTime;
    user.approverRoleId = 9;
    user.ldapDn = "cn=op";
    user.loginPermission = 1;
    return user;
}

// The console's values for SignedUser.
testing_support::SignedUserValues SignedValues() {
    testing_support::SignedUserValues values;
    values.userId = 5;
    values.mastheadUsername = "op";
    values.username = "Operator";
    // The flags stand for attributes 3 to 13 in order, from isMaster to webUILogin. The true ones
    // at positions 1, 5 and 10 are therefore attributes 4, 8 and 13: customContent, canLock and
    // webUILogin, the three that SignedUser sets.
    values.flags = {false, true, false, false, false, true, false, false, false, false, true};
    // Post-action behavior, script commands and asset privilege. The middle one is 2 because the
    // low byte of 0x102 is 0x02.
    values.numbers = {1, 2, 3};
    // Counted in microseconds: 86,400 seconds times 1,000,000, which is the 2 January 1970 of
    // SignedUser.
    values.creationTime = 86'400'000'000;  // one day after 1970
    values.approverRoleId = 9;
    values.ldapDn = "cn=op";
    values.loginPermission = 1;
    return values;
}

// Signs one record and checks it against a fresh copy of the user per row, so that a change made
// for one row does not carry over into the next.
TEST_F(SignedUserRowsTest, UserValuesMustMatchTheirSignedDigests) {
    SignedRecordEntries entries = SignedUserRecordEntries(SignedValues());
    // Attributes the check leaves alone.
    entries.emplace_back(24, "managed");
    entries.emplace_back(29, "algorithm");
    const std::string signedData =
        SignAttributeRecord(MakeSignedAttributeRecord(entries), Deployment().site);
    struct Case {
        const char* name;
        std::function<void(UserInfo&)> change;
        std::uint8_t isDeleted;
        // "" when the row passes, else the attribute named.
        std::string attribute;
    };
    // The first three rows must pass, as last login time and default level are not protected.
    // Script commands change to 0x103 because the low byte must differ, 3 against 2; a change in
    // the higher bytes alone would not show. An LDAP id of 0 and an empty GUID must fail, since
    // present but empty is not the same as absent. The last row leaves the user alone and changes
    // the separate deleted argument.
    const std::vector<Case> cases = {
        {"as signed", [](UserInfo&) {}, 0, ""},
        {"last login later", [](UserInfo& u) { u.lastLoginTime.AddSeconds(60); }, 0, ""},
        {"default level", [](UserInfo& u) { u.permissions.defaultLevel = 0; }, 0, ""},
        {"user id", [](UserInfo& u) { u.userId = 6; }, 0, "id"},
        {"masthead name", [](UserInfo& u) { u.mastheadUsername = "OP"; }, 0, "userID"},
        {"user name", [](UserInfo& u) { u.username = "Operator2"; }, 0, "username"},
        {"master", [](UserInfo& u) { u.permissions.isMaster = true; }, 0, "isMaster"},
        {"can lock", [](UserInfo& u) { u.permissions.canLock = false; }, 0, "canLock"},
        {"web UI login", [](UserInfo& u) { u.permissions.webUILogin = false; }, 0, "webUILogin"},
        {"post-action", [](UserInfo& u) { u.permissions.postActionBehavior = 2; }, 0,
         "postActionBehavior"},
        {"script commands", [](UserInfo& u) { u.permissions.actionScriptCommands = 0x103; }, 0,
         "actionScriptCommands"},
        {"asset privilege", [](UserInfo& u) { u.permissions.unmanagedAssetPrivilege = 0; }, 0,
         "unmanagedAssetPrivilege"},
        {"created", [](UserInfo& u) { u.creationTime.AddSeconds(1); }, 0, "userCreationTime"},
        {"approver absent", [](UserInfo& u) { u.approverRoleId.reset(); }, 0, "approverRole"},
        {"LDAP id present", [](UserInfo& u) { u.ldapId = 0; }, 0, "ldapID"},
        {"LDAP name", [](UserInfo& u) { u.ldapDn = "cn=OP"; }, 0, "ldapDN"},
        {"GUID present", [](UserInfo& u) { u.guid = ""; }, 0, "guid"},
        {"login permission", [](UserInfo& u) { u.loginPermission = 2; }, 0, "loginPermission"},
        {"deleted", [](UserInfo&) {}, 1, "isDeleted"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        UserInfo user = SignedUser();
        row.change(user);
        const std::string failure =
            Failure([&] { CheckUserSignedData(context_, signedData, user, row.isDeleted); });
        // The object is the id in the altered row, so the row that changes the user id expects '6'
        // although 5 was signed.
        EXPECT_EQ(failure, row.attribute.empty()
                               ? ""
                               : "SignedDataVerificationFailure in data type 'USERINFO' "
                                 "object '" +
                                     std::to_string(user.userId) + "' attribute '" + row.attribute +
                                     "'");
    }
}

// Covers the writer attributes with digests computed here from their encodings, so the test also
// pins the byte layout that is hashed.
TEST_F(SignedUserRowsTest, WriterValuesMustMatchTheirSignedDigests) {
    const CustomSiteName site("S");
    // The site name is hashed as two texts, the name and its CustomSite_ form. An optional id
    // starts with a marker byte: 0 followed by the number when present, a lone 1 when absent. The
    // zero byte is built with a count because the literal "\0" would convert to an empty string.
    const SignedRecordEntries signedEntries = {
        {0, Sha256Hex(EncodeText("S") + EncodeText("CustomSite_S"))},
        {1, Sha256Hex(EncodeUint32(5))},
        {2, Sha256Hex(EncodeFlag(false))},
        {3, Sha256Hex(EncodeFlag(false))},
        {4, Sha256Hex(std::string(1, '\0') + EncodeUint32(7))},
        {5, Sha256Hex("\x01")},
    };
    SignedRecordEntries withoutOwner = signedEntries;
    // The entries are in number order from 0, so position 3 is the isowner attribute.
    withoutOwner.erase(withoutOwner.begin() + 3);
    const std::string sound =
        SignAttributeRecord(MakeSignedAttributeRecord(signedEntries), Deployment().site);
    const std::string lacking =
        SignAttributeRecord(MakeSignedAttributeRecord(withoutOwner), Deployment().site);

    struct Case {
        const char* name;
        // Refers to one of the two signed texts above, which outlive the table.
        const std::string& signedData;
        const char* siteName;
        WriterIsOwner owner;
        std::int32_t userId;
        std::optional<std::int32_t> master;
        std::optional<std::int32_t> ownerId;
        std::string failure;
    };
    const std::string prefix = "SignedDataVerificationFailure in data type 'CUSTOM_SITE_WRITERS' ";
    // Each altered row differs from the signed one in a single value, and the expected label shows
    // the altered value. The row lacking the owner attribute holds the right value, so it shows
    // that a missing digest counts as a mismatch and does not skip the comparison. An owner id of
    // 0 must fail where absence was signed.
    const std::vector<Case> cases = {
        {"as signed", sound, "S", WriterIsOwner::No, 5, 7, std::nullopt, ""},
        {"owner changed to 1", sound, "S", WriterIsOwner::Yes, 5, 7, std::nullopt,
         prefix + "object 'site: S user: 5 isOwner: 1' attribute 'isowner'"},
        {"owner attribute missing", lacking, "S", WriterIsOwner::No, 5, 7, std::nullopt,
         prefix + "object 'site: S user: 5 isOwner: 0' attribute 'isowner'"},
        {"site name case", sound, "s", WriterIsOwner::No, 5, 7, std::nullopt,
         prefix + "object 'site: s user: 5 isOwner: 0' attribute 'sitename'"},
        {"other user", sound, "S", WriterIsOwner::No, -5, 7, std::nullopt,
         prefix + "object 'site: S user: -5 isOwner: 0' attribute 'userid'"},
        {"master operator absent", sound, "S", WriterIsOwner::No, 5, std::nullopt, std::nullopt,
         prefix + "object 'site: S user: 5 isOwner: 0' attribute 'authorizingMasterOperatorID'"},
        {"owner id present", sound, "S", WriterIsOwner::No, 5, 7, 0,
         prefix + "object 'site: S user: 5 isOwner: 0' attribute 'authorizingOwnerID'"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Failure([&] {
                      CheckWriterSignedData(context_, row.signedData, CustomSiteName(row.siteName),
                                            row.owner, WriterIsDeleted::No, row.userId, row.master,
                                            row.ownerId);
                  }),
                  row.failure);
    }
    // The deleted mark gets a check of its own because the rows of the table all pass
    // WriterIsDeleted::No.
    EXPECT_EQ(Failure([&] {
                  CheckWriterSignedData(context_, sound, site, WriterIsOwner::No,
                                        WriterIsDeleted::Yes, 5, 7, std::nullopt);
              }),
              prefix + "object 'site: S user: 5 isOwner: 0' attribute 'isdeleted'");
}

// The exception type carries the point: a SignedDataVerificationFailure here would mean that
// values were compared before the signature had been accepted.
TEST_F(SignedUserRowsTest, EmptySignedDataIsRefusedBeforeAnyValue) {
    EXPECT_THROW(CheckWriterSignedData(context_, "", CustomSiteName("S"), WriterIsOwner::No,
                                       WriterIsDeleted::No, 5, std::nullopt, std::nullopt),
                 NoAuthorizedSignature);
    EXPECT_THROW(CheckUserSignedData(context_, "", SignedUser(), 0), NoAuthorizedSignature);
}

}  // namespace
