#pragma once
// ComputersRevokedPolicy: lets the authority that signed a carrier CRL revoke certificates
// of other issuers only when it is the carrier's issuer among the carrier's supporting
// certificates, its chain verifies against the trust store (for any purpose), and no list
// held by the registry revokes that chain. The registry calls the policy under its lock,
// which also keeps the trust store to one thread at a time.

#include <openssl/x509_vfy.h>

#include "crypto/revocation/revocation_registry.h"

class ComputersRevokedPolicy : public IndirectRevocationPolicy {
public:
    // Both are borrowed and must outlive the policy.
    ComputersRevokedPolicy(X509_STORE* trustStore, RevocationRegistry& registry)
        : trustStore_(trustStore), registry_(registry) {}

    // False when the carrier has no such issuer. Throws the chain verification's
    // exceptions, CertificateRevoked and RevocationStatusUnknown.
    [[nodiscard]] bool MayRevoke(X509* certificate, X509_CRL* carrier) override;

private:
    X509_STORE* trustStore_;
    RevocationRegistry& registry_;
};

// Whether an indirect list held by the process's registry revokes the certificate, its
// carrier's authority verified against the trust store. Reports by its result; throws
// only what RevocationRegistryInstance throws.
[[nodiscard]] bool IsCertificateRevokedIndirectly(X509* certificate, X509_STORE* trustStore);
