#pragma once
// A generated PKI for trust tests, on top of test_certificates: names with chosen string
// types, multi-valued groups and attribute entries; roots and issued certificates with
// chosen serials, validity and authority key identifiers; the equivalent pair; chains;
// and PEM files in a scratch "Reference" folder. Results own their OpenSSL objects;
// failures throw std::runtime_error. Each result belongs to one thread at a time.

#include <openssl/x509.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "testing/test_certificates.h"

namespace testing_support {

struct NameDeleter {
    void operator()(X509_NAME* name) const noexcept { X509_NAME_free(name); }
};
using TestName = std::unique_ptr<X509_NAME, NameDeleter>;

enum class NameStringType { UTF8, Printable, IA5 };
// New starts a group of its own; WithPrevious joins the previous entry's multi-valued group.
enum class NameGroup { New, WithPrevious };

// One entry of a distinguished name, e.g. {"CN", "Site CA"}; field is a short name or a
// dotted object identifier.
struct NameEntry {
    std::string field;
    std::string value;
    NameStringType type = NameStringType::Printable;
    NameGroup group = NameGroup::New;
};
using NameEntries = std::vector<NameEntry>;

TestName MakeTestName(const NameEntries& entries);

// Whether an authority's key also signs documents (digitalSignature besides keyCertSign
// and cRLSign), as a publisher that both signs and issues does. End entities always sign.
enum class AuthoritySigning { No, Yes };

// What to put into a certificate of the PKI. The validity offsets count from now. The
// authority key identifier always holds the issuer's key id; when authorityIssuer is not
// empty it also holds that directory name and authoritySerial.
struct PKIRequest {
    NameEntries subject{};
    long serialNumber = 1;
    std::chrono::seconds notBefore = std::chrono::hours(-1);
    std::chrono::seconds notAfter = std::chrono::hours(24 * 30);
    CertificateRole role = CertificateRole::EndEntity;
    NameEntries authorityIssuer{};
    long authoritySerial = 0;
    AuthoritySigning authoritySigning = AuthoritySigning::No;
};

// A self-signed CA with a new key, or with the given one.
TestCertificate MakePKIRoot(const PKIRequest& request, EVP_PKEY* key = nullptr);
// A certificate signed by the issuer's key under the issuer's subject name, for a new key
// or for subjectKey when given.
TestCertificate IssuePKICertificate(const TestCertificate& issuer, const PKIRequest& request,
                                    EVP_PKEY* subjectKey = nullptr);

// Two versions of one root: first is self-signed; second has first's subject as issuer,
// the same serial number and key, and another subject name.
struct EquivalentPair {
    TestCertificate first;
    TestCertificate second;
};
EquivalentPair MakeEquivalentPair(const NameEntries& firstSubject, const NameEntries& secondSubject,
                                  long serialNumber);

// A chain from a self-signed root (last) through CAs to an end-entity certificate (first),
// each with subject "CN={label} {depth}".
struct TestChain {
    std::vector<TestCertificate> certificates;

    X509* Leaf() const { return certificates.front().certificate.get(); }
    X509* Root() const { return certificates.back().certificate.get(); }
    // The certificates between leaf and root, in chain order.
    std::vector<X509*> Intermediates() const;
};
TestChain MakeTestChain(int length, std::string_view label);

// The fixed PKI most trust tests share: a root with a registrar under it and signers
// under the registrar (valid, expired, not yet valid, and one whose serial a revocation
// list of the tests lists), and an equivalent root pair whose subjects carry attribute
// entries, with a signer issued under the second name.
struct TestPKI {
    static constexpr long kRevokedSerial = 0x5e;

    TestCertificate root;
    TestCertificate registrar;
    TestCertificate signer;
    TestCertificate expiredSigner;
    TestCertificate futureSigner;
    TestCertificate revokedSigner;
    EquivalentPair equivalentPair;
    TestCertificate equivalentSigner;
};
TestPKI MakeTestPKI();
// One PKI per process, made on first use; safe to call from several threads.
const TestPKI& SharedTestPKI();

// The content authority of masthead and file-list tests: two self-issued roots and, under
// the first, three site registrars (common name "Site Registration", told apart by their
// organisations) and a deployment's registrar (common name "EnterpriseSite Registrar: Test
// Deployment"). Role attributes ("Type:", "GatherURL:", "Sitename:") go into subjects as
// NameEntry{"name", "GatherURL:..."}.
struct TestContentAuthority {
    TestCertificate root1;
    TestCertificate root2;
    TestCertificate registrar1;
    TestCertificate registrar2;
    TestCertificate registrar3;
    TestCertificate enterpriseRegistrar;
};
TestContentAuthority MakeTestContentAuthority();
// One per process, made on first use; safe to call from several threads.
const TestContentAuthority& SharedContentAuthority();
// Writes the roots to "builtin-roots.pem" and the three site registrars to
// "builtin-registrars.pem" under "{programFolder}/Reference"; returns that folder.
std::filesystem::path WriteBuiltInCertificates(const std::filesystem::path& programFolder,
                                               const TestContentAuthority& authority);

// A process-wide program folder (removed at exit) whose Reference folder holds the shared
// PKI's equivalent pair, in order, as pairsFileName; written on the first call (later
// calls return the same folder). Returns the Reference folder.
const std::filesystem::path& SharedReferenceFolder(std::string_view pairsFileName);

// A signed attribute by the NID its identifier has in OpenSSL: an OCTET STRING of the
// text, or a BOOLEAN.
struct SignedAttribute {
    int nid;
    std::variant<std::string, bool> value;
};

// A multipart/signed S/MIME message whose first part is the content (a MIME entity,
// its line ends made CR LF) and whose detached SHA-256 signature by the signer carries
// the given certificates and, in the signer info, the given attributes.
std::string SignTestMessage(std::string_view content, const TestCertificate& signer,
                            const std::vector<X509*>& carried,
                            const std::vector<SignedAttribute>& attributes = {});

// Writes the certificates as PEM, in order, to "{programFolder}/Reference/{fileName}"
// (the folder is made when missing) and returns the file's path.
std::filesystem::path WriteReferenceCertificates(const std::filesystem::path& programFolder,
                                                 std::string_view fileName,
                                                 const std::vector<X509*>& certificates);
// The same with any text, for damaged files.
std::filesystem::path WriteReferenceText(const std::filesystem::path& programFolder,
                                         std::string_view fileName, std::string_view text);

}  // namespace testing_support
