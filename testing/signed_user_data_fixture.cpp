/*
 * Turns user values into bytes, hashes each into a hexadecimal digest keyed by attribute number,
 * packs the entries into a counted record and wraps that record as base64 MIME content for
 * signing. The output of SignedUserRecordEntries feeds MakeSignedAttributeRecord, whose result
 * feeds SignAttributeRecord. The signers can come from the shared deployment, where one site
 * certificate signs the masthead and issues, directly or through an intermediate, all the other
 * certificates but the root-issued one.
 */
#include "testing/signed_user_data_fixture.h"

#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <stdexcept>

#include "testing/masthead_fixture.h"
#include "testing/test_pki.h"

namespace testing_support {

// Shifting puts the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02
// 01.
std::string EncodeUint32(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

// The length counts bytes and no terminator follows: "abc" becomes 03 00 00 00 61 62 63, and an
// empty text is four zero bytes.
std::string EncodeText(std::string_view text) {
    return EncodeUint32(static_cast<std::uint32_t>(text.size())) + std::string(text);
}

std::string EncodeFlag(bool value) { return std::string(1, value ? '\1' : '\0'); }

std::string Sha256Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
        1) {
        throw std::runtime_error("EVP_Digest");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The buffer has room for the largest digest, so the loop stops at the reported length: 32
    // bytes for SHA-256, giving 64 digits, high half of each byte first.
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0F]);
    }
    return hex;
}

// Entries keep the order given, without sorting or a check for duplicates. The single entry {2,
// "ab"} gives 14 bytes: count 1, number 2, length 2, then the two characters.
std::string MakeSignedAttributeRecord(const SignedRecordEntries& entries) {
    std::string record = EncodeUint32(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [attribute, value] : entries) {
        record += EncodeUint32(attribute) + EncodeText(value);
    }
    return record;
}

namespace {

// The leading flag marks absence, not presence: a missing value is the single byte 01, while 5 is
// 00 05 00 00 00. A present zero therefore differs from no value.
std::string EncodeOptionalNumber(const std::optional<std::int32_t>& value) {
    if (!value) return EncodeFlag(true);
    return EncodeFlag(false) + EncodeUint32(static_cast<std::uint32_t>(*value));
}

std::string EncodeOptionalText(const std::optional<std::string>& value) {
    if (!value) return EncodeFlag(true);
    return EncodeFlag(false) + EncodeText(*value);
}

}  // namespace

// A value's position in the vector is its attribute number: 0 to 2 the id and names, 3 to 13 the
// flags, 14 to 16 the numbers, 17 the creation time, 19 to 22 the optional values and 23 the login
// permission. Adding, removing or moving a push shifts every later number.
SignedRecordEntries SignedUserRecordEntries(const SignedUserValues& user) {
    std::vector<std::string> values = {EncodeUint32(static_cast<std::uint32_t>(user.userId)),
                                       EncodeText(user.mastheadUsername),
                                       EncodeText(user.username)};
    for (bool flag : user.flags) values.push_back(EncodeFlag(flag));
    for (std::uint8_t number : user.numbers) values.emplace_back(1, static_cast<char>(number));
    // One attribute of 12 bytes. The low word goes before the high one, so together they equal a
    // little-endian 64-bit number; a negative zone is stored in two's complement.
    values.push_back(EncodeUint32(static_cast<std::uint32_t>(user.creationTime)) +
                     EncodeUint32(static_cast<std::uint32_t>(user.creationTime >> 32)) +
                     EncodeUint32(static_cast<std::uint32_t>(user.creationZone)));
    values.emplace_back();  // the last login time's place
    values.push_back(EncodeOptionalNumber(user.approverRoleId));
    values.push_back(EncodeOptionalNumber(user.ldapId));
    values.push_back(EncodeOptionalText(user.ldapDn));
    values.push_back(EncodeOptionalText(user.guid));
    values.emplace_back(1, static_cast<char>(user.loginPermission));

    SignedRecordEntries entries;
    for (std::uint32_t attribute = 0; attribute < values.size(); ++attribute) {
        // The empty place at 18 keeps the later numbers aligned but gets no entry, which leaves 23
        // entries here and 24 with the one added below.
        if (attribute != 18) entries.emplace_back(attribute, Sha256Hex(values[attribute]));
    }
    // Number 28 lies outside the consecutive run, so it is added by hand.
    entries.emplace_back(28, Sha256Hex(std::string(1, static_cast<char>(user.isDeleted))));
    return entries;
}

std::string SignAttributeRecord(std::string_view record, const TestCertificate& signer,
                                const std::vector<X509*>& carried) {
    // EVP_EncodeBlock writes four characters for every three bytes begun, plus a terminating NUL
    // that its return value leaves out. A 14-byte record needs 21 bytes of room, and the resize
    // then cuts the text to 20.
    std::string base64(4 * ((record.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                        reinterpret_cast<const unsigned char*>(record.data()),
                                        static_cast<int>(record.size()));
    base64.resize(static_cast<std::size_t>(written));
    const std::string entity =
        "Content-Type: application/octet-stream\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" +
        base64 + "\r\n";
    return SignTestMessage(entity, signer, carried);
}

namespace {

UserDataDeployment MakeUserDataDeployment() {
    const TestContentAuthority& authority = SharedContentAuthority();
    DeploymentMastheadSigner masthead{
        "ActionSite", "http://server:52311/cgi-bin/gather", "Test Deployment", {}};
    // The subject is built from the masthead's own fields, so a changed site name or gather URL
    // reaches the certificate and the masthead together.
    masthead.signer = IssuePKICertificate(
        authority.enterpriseRegistrar,
        {.subject = {{"CN", masthead.siteName},
                     {"O", masthead.organization},
                     {"name", "Sitename:" + masthead.siteName, NameStringType::UTF8},
                     {"name", "GatherURL:" + masthead.gatherURL, NameStringType::UTF8}},
         .serialNumber = 0x61,
         .role = CertificateRole::Authority,
         .authoritySigning = AuthoritySigning::Yes});
    const TestCertificate& site = masthead.signer;
    auto issue = [&site](const char* commonName, long serial) {
        return IssuePKICertificate(site, {.subject = {{"CN", commonName}}, .serialNumber = serial});
    };
    UserDataDeployment deployment;
    deployment.serverSigning = issue("ServerSigningCertificate", 0x62);
    // Has the same subject name as serverSigning, and differs from it in serial number and
    // validity offsets.
    deployment.expiredServerSigning =
        IssuePKICertificate(site, {.subject = {{"CN", "ServerSigningCertificate"}},
                                   .serialNumber = 0x63,
                                   .notBefore = std::chrono::hours(-48),
                                   .notAfter = std::chrono::hours(-24)});
    deployment.operatorSigner = issue("Operator One", 0x64);
    deployment.intermediate = IssuePKICertificate(site, {.subject = {{"CN", "Intermediate"}},
                                                         .serialNumber = 0x65,
                                                         .role = CertificateRole::Authority});
    // Carries the server signing name too, but its issuer is the intermediate and not the site, so
    // the name alone does not show where it sits in the tree.
    deployment.deepSigner = IssuePKICertificate(
        deployment.intermediate,
        {.subject = {{"CN", "ServerSigningCertificate"}}, .serialNumber = 0x66});
    deployment.rootIssued = IssuePKICertificate(
        authority.root1, {.subject = {{"CN", "Root Issued"}}, .serialNumber = 0x67});
    deployment.actionSiteMasthead = MakeMasthead(masthead.Request());
    // Must stay last: the site reference, the issue lambda and the masthead request all use
    // masthead.signer, which this move empties.
    deployment.site = std::move(masthead.signer);
    return deployment;
}

}  // namespace

const UserDataDeployment& SharedUserDataDeployment() {
    static const UserDataDeployment deployment = MakeUserDataDeployment();
    return deployment;
}

}  // namespace testing_support
