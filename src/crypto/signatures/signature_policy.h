#pragma once
// Signature acceptance policies. PKCS7SignaturePolicy owns a trust store; EvaluateSigner
// checks the signer info (hook), verifies the signer's chain against the store, checks
// the chain against the process-wide revocation registry and lets the subclass authorise
// the signer; each step throws to reject, and the verified chain is returned. A policy
// and its store are used by one thread at a time.

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include "crypto/holders/certificate_stack.h"
#include "crypto/holders/store_holders.h"

// Virtual base of every policy, so that one class may combine several policy bases.
class SignatureAcceptancePolicy {
public:
    virtual ~SignatureAcceptancePolicy() = default;
};

// A cryptographically verified signer; the checker that made it owns every object.
struct SignerEntry {
    X509* certificate;
    STACK_OF(X509) * certificates;  // untrusted certificates for chain building
    PKCS7_SIGNER_INFO* signerInfo;
};

// What AuthorizeSigner decides on; the chain runs from the signer to the trust anchor.
struct SignerAuthorization {
    X509* certificate;
    STACK_OF(X509) * certificates;
    PKCS7_SIGNER_INFO* signerInfo;
    STACK_OF(X509) * chain;
};

class PKCS7SignaturePolicy : public virtual SignatureAcceptancePolicy {
public:
    // An empty trust store; NewX509_STORE_Failed.
    PKCS7SignaturePolicy();

    // The store takes its own reference; a certificate it holds already is not added
    // again. AddToX509_STORE_Failed.
    void AddTrustedCertificate(X509* certificate);
    // A new empty store that keeps the validity setting.
    void ClearTrustedCertificates();
    // Certificates outside their validity period pass chain verification from now on;
    // every other verify error, those of revocation lists included, still fails.
    void IgnoreValidityPeriod();

    // The signer's verified chain, or the exception that rejected the signer.
    [[nodiscard]] AutoX509Stack EvaluateSigner(const SignerEntry& entry);

protected:
    // Default: the chain for S/MIME signing (VerifySignerCertificateChain).
    [[nodiscard]] virtual AutoX509Stack VerifySignerChain(X509_STORE* store,
                                                          const SignerEntry& entry);
    // Sees the signer info before its chain is verified; default accepts.
    virtual void CheckSignerInfo(PKCS7_SIGNER_INFO* signerInfo);
    // Returns to accept, throws to reject.
    virtual void AuthorizeSigner(const SignerAuthorization& authorization) = 0;

private:
    AutoX509Store trustStore_;
};

// A yes/no decision on a verified chain (signer first, trust anchor last).
class CertificateChainAuthorizationPolicy {
public:
    virtual ~CertificateChainAuthorizationPolicy() = default;
    [[nodiscard]] virtual bool IsAuthorized(STACK_OF(X509) * chain) = 0;
};
