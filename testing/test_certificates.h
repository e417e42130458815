#pragma once
// Keys and certificates made on the spot for tests: 2048-bit RSA keys, self-signed test
// CAs and certificates issued by them (names, subjectAltNames for a loopback TLS server,
// serial number, validity, CA or end entity), and their PEM and DER forms. Results own
// their OpenSSL objects; failures throw std::runtime_error with OpenSSL's queued reasons.
// Thread-safe as OpenSSL 3 is; each result belongs to one thread at a time.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct PrivateKeyDeleter {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const noexcept { X509_free(certificate); }
};
using TestKey = std::unique_ptr<EVP_PKEY, PrivateKeyDeleter>;
using TestX509 = std::unique_ptr<X509, CertificateDeleter>;

enum class CertificateRole { EndEntity, Authority };

// What to put into a certificate; empty texts and lists are left out. The validity
// offsets count from now (negative: in the past).
struct CertificateRequest {
    // The initialisers let callers name only the fields they need under -Wextra.
    std::string commonName{};
    std::string organization{};
    std::vector<std::string> dnsNames{};
    std::vector<std::string> ipAddresses{};
    long serialNumber = 1;
    std::chrono::seconds notBefore = std::chrono::hours(-1);
    std::chrono::seconds notAfter = std::chrono::hours(24 * 30);
    CertificateRole role = CertificateRole::EndEntity;
};

// A certificate with the private key of its subject.
struct TestCertificate {
    TestKey key;
    TestX509 certificate;
};

// A 2048-bit RSA key that no earlier call of this process returned. Generating one
// takes about half a second, so keys come from a pool on disk that test processes share
// and grow (the Nth call of every process returns the pool's Nth key); safe to call from
// several threads.
TestKey GenerateRSAKey();
// A new reference on the same key, for certificates re-issued to one key.
TestKey ShareKey(EVP_PKEY* key);

// A self-signed CA (basicConstraints CA:TRUE, keyCertSign and cRLSign, subject key id);
// the request's role is ignored.
TestCertificate MakeTestAuthority(const CertificateRequest& request);
// A certificate signed by the issuer's key, for a new key or for subjectKey when given.
TestCertificate IssueTestCertificate(const TestCertificate& issuer,
                                     const CertificateRequest& request,
                                     EVP_PKEY* subjectKey = nullptr);

std::string CertificatePEM(X509* certificate);
std::string CertificateDER(X509* certificate);
// PKCS#8 PEM; encrypted with AES-256-CBC under the password when one is given.
std::string PrivateKeyPEM(EVP_PKEY* key, std::string_view password = {});

void WriteCertificatePEMFile(const std::filesystem::path& path, X509* certificate);
void WritePrivateKeyPEMFile(const std::filesystem::path& path, EVP_PKEY* key,
                            std::string_view password = {});

}  // namespace testing_support
