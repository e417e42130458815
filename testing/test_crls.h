#pragma once
// Certificate revocation lists made on the spot for tests, on top of the test PKI: signed
// CRLs with revoked entries and raw extensions (critical or not, known or unknown to
// Ferrio), Ferrio's two CRL extensions written out byte by byte (supporting certificates,
// indirect lists of other issuers), chosen or malformed last-update times, and signed-data
// objects that carry CRLs. Results own their OpenSSL objects; failures throw
// std::runtime_error. Each result belongs to one thread at a time.

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "testing/test_certificates.h"

namespace testing_support {

struct CRLDeleter {
    void operator()(X509_CRL* crl) const noexcept { X509_CRL_free(crl); }
};
struct PKCS7Deleter {
    void operator()(PKCS7* object) const noexcept { PKCS7_free(object); }
};
using TestCRL = std::unique_ptr<X509_CRL, CRLDeleter>;
using TestPKCS7 = std::unique_ptr<PKCS7, PKCS7Deleter>;

enum class Criticality { NonCritical, Critical };

// An extension as its identifier (short name or dotted decimal) and DER value.
struct RawExtension {
    std::string identifier;
    std::string der;
    Criticality criticality = Criticality::NonCritical;
};

struct RevokedEntry {
    long serialNumber = 0;
    std::vector<RawExtension> extensions{};
};

enum class CRLKeyIdentifier { IssuerKey, None };

// What to put into a CRL. Times count from now; lastUpdateText, when not empty, is written
// as a GeneralizedTime exactly as it stands.
struct CRLRequest {
    std::vector<RevokedEntry> revoked{};
    std::chrono::seconds lastUpdate = std::chrono::hours(-1);
    std::string lastUpdateText{};
    std::chrono::seconds nextUpdate = std::chrono::hours(24 * 7);
    CRLKeyIdentifier keyIdentifier = CRLKeyIdentifier::IssuerKey;
    std::vector<X509*> supportingCertificates{};
    // DER TBSCertLists (CRLBodyDER) of other issuers, one extension each.
    std::vector<std::string> indirectLists{};
    std::vector<RawExtension> extensions{};
};

// A CRL under the issuer's subject name, signed with the issuer's key. Extensions in this
// order: authority key identifier, supporting certificates, indirect lists, the others.
TestCRL MakeTestCRL(const TestCertificate& issuer, const CRLRequest& request);

// The CRL's TBSCertList.
std::string CRLBodyDER(X509_CRL* crl);

// Entry and list extension values.
RawExtension ReasonCodeExtension(long reason, Criticality criticality);
RawExtension CertificateIssuerExtension(X509_NAME* issuer);

// Signed data (no signer infos) that carries the CRLs and certificates.
TestPKCS7 MakeSignedDataCarrying(const std::vector<X509_CRL*>& crls,
                                 const std::vector<X509*>& certificates);

}  // namespace testing_support
