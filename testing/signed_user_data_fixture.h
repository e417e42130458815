#pragma once
// Signed user and writer data for tests, built by hand from the record layout: the
// little-endian value encodings, their SHA-256 digests in lower-case hexadecimal, the
// attribute record, and the S/MIME message that carries it (a MIME entity with the
// record in base64, signed with a detached SHA-256 signature). Also a deployment whose
// action-site masthead vouches for a site certificate that issues the signers the
// tests need. Pure builders over OpenSSL; failures throw std::runtime_error.

#include <openssl/x509.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/test_certificates.h"

namespace testing_support {

// Encodings of attribute values, as the signer digests them.
std::string EncodeUint32(std::uint32_t value);
std::string EncodeText(std::string_view text);
std::string EncodeFlag(bool value);
// Lower-case hexadecimal SHA-256 of the bytes.
std::string Sha256Hex(std::string_view bytes);

// The record: count, then each entry's number, value length and value.
using SignedRecordEntries = std::vector<std::pair<std::uint32_t, std::string>>;
std::string MakeSignedAttributeRecord(const SignedRecordEntries& entries);

// A user row's protected values as the console signs them, and the record of their
// digests: attributes 0 to 23 but 18 (the last login time, never signed) and 28 (the
// IsDeleted byte). Permissions in column order of the record: isMaster, customContent,
// showOtherUsersActions, stopOtherUsersActions, canCreateActions, canLock,
// canSendMultipleRefresh, canSubmitQueries, consoleLogin, apiLogin, webUILogin.
struct SignedUserValues {
    std::int32_t userId = 0;
    std::string mastheadUsername;
    std::string username;
    std::array<bool, 11> flags{};
    // postActionBehavior, actionScriptCommands, unmanagedAssetPrivilege (low bytes).
    std::array<std::uint8_t, 3> numbers{};
    // Microseconds since 1970 and the zone offset in seconds.
    std::uint64_t creationTime = 0;
    std::int32_t creationZone = 0;
    std::optional<std::int32_t> approverRoleId;
    std::optional<std::int32_t> ldapId;
    std::optional<std::string> ldapDn;
    std::optional<std::string> guid;
    std::uint8_t loginPermission = 2;
    std::uint8_t isDeleted = 0;
};
SignedRecordEntries SignedUserRecordEntries(const SignedUserValues& user);

// The record as the signed content of a multipart/signed message by the signer,
// carrying the given certificates.
std::string SignAttributeRecord(std::string_view record, const TestCertificate& signer,
                                const std::vector<X509*>& carried = {});

// The site certificate of a deployment is an authority that signs; under it sit the
// server signing certificate, an operator's certificate and an intermediate authority
// with a signer below it. The action site's masthead is signed by the site certificate
// and verifies against the shared content authority (WriteBuiltInCertificates).
struct UserDataDeployment {
    TestCertificate site;
    TestCertificate serverSigning;
    TestCertificate expiredServerSigning;
    TestCertificate operatorSigner;
    TestCertificate intermediate;
    TestCertificate deepSigner;
    // Issued by the content root directly, outside any site.
    TestCertificate rootIssued;
    std::string actionSiteMasthead;
};
// One per process, made on first use; safe to call from several threads.
const UserDataDeployment& SharedUserDataDeployment();

}  // namespace testing_support
