#pragma once
// BuildDetachedSignature: the detached PKCS#7 signed data of one content, signed by one
// private key for every signer certificate with each of its digests: one signer info per
// (certificate, digest), in signer order and ascending NID, each binding its siblings of
// the same certificate with multiple-signatures attributes. Nothing is returned on
// failure: each failing call throws its OpenSSLError subclass. Any thread after
// InitializeCrypto.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <set>
#include <string_view>
#include <vector>

#include "crypto/holders/asn1_holders.h"
#include "foundation/base/debuggable_exception.h"

// "Could not find public keys in signing certificate."
class SigningCertificateWithoutPublicKey : public ExceptionPL {
public:
    SigningCertificateWithoutPublicKey();
};

struct SignerSpec {
    X509* certificate;  // not owned; its public key must match the signing key
    std::set<int> digestAlgorithms;
};

enum class SignerCertificates { Include, Omit };

// Each signer info signs contentType, signingTime, messageDigest and, when not empty,
// the intended site. The content is signed as given (canonical line breaks are the
// caller's). Throws SigningCertificateWithoutPublicKey before anything is built,
// NewDigestBIOFailed for a digest other than the six known ones,
// CertificateDoesNotMatchPrivateKey and the failures of the PKCS#7 and attribute calls.
[[nodiscard]] AutoPKCS7 BuildDetachedSignature(std::string_view content,
                                               const std::vector<SignerSpec>& signers,
                                               EVP_PKEY* key,
                                               const STACK_OF(X509) * extraCertificates,
                                               std::string_view intendedSite,
                                               SignerCertificates certificates);
