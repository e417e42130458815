#pragma once
// SignatureChecker: the signatures of one signed message and what became of them. The
// owner adds the detached PKCS#7 signatures (their revocation lists go to the process-wide
// registry), VerifyAll checks every signer against the digests of the signed part,
// Authorize hands each verified signer to a policy, and RequireAuthorizedSignature throws
// unless one signer was authorised, with the reason of the last rejection. Clear starts
// the next message (the extra certificates stay, the last failure goes). Every object a
// SignerEntry points to is owned here. One thread at a time.

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

#include "crypto/holders/asn1_holders.h"
#include "crypto/holders/certificate_stack.h"
#include "crypto/signatures/digest_chain.h"
#include "crypto/signatures/signature_policy.h"
#include "foundation/threads/caught_exception.h"

class SignatureChecker {
public:
    SignatureChecker();
    SignatureChecker(const SignatureChecker&) = delete;
    SignatureChecker& operator=(const SignatureChecker&) = delete;

    // Certificates offered to every signer besides those its signature carries; null or
    // empty adds nothing. Each gains a reference.
    void AddCertificates(const STACK_OF(X509) * certificates);
    // Keeps detached signed data and hands its revocation lists to the registry (whose
    // failures propagate); any other object is dropped.
    void AddSignature(AutoPKCS7 signature);
    // Replaces the verified signers by those whose signature matches the digests; a
    // rejected signer's exception becomes the last failure.
    void VerifyAll(const DigestChain& digests);
    // Authorises verified signers with a PKCS7SignaturePolicy; any other policy changes
    // nothing.
    void Authorize(SignatureAcceptancePolicy& policy);
    // Returns when a verified signer was authorised; else throws NoAuthorizedSignature
    // with the last failure (taken out of the checker), NoVerifiedSignature when no
    // signer verified, or NoAuthorizedSignature without a failure.
    void RequireAuthorizedSignature();
    void Clear();

    [[nodiscard]] const std::vector<SignerEntry>& VerifiedSigners() const noexcept {
        return verifiedSigners_;
    }
    // The chains of the authorised signers, signer first.
    [[nodiscard]] const std::vector<AutoX509Stack>& AuthorizedChains() const noexcept {
        return authorizedChains_;
    }

private:
    // The certificates offered to the signers of this signature, or null for none.
    [[nodiscard]] STACK_OF(X509) * CertificatesFor(PKCS7* signature);
    void VerifySigner(PKCS7* signature, PKCS7_SIGNER_INFO* signerInfo, X509* certificate,
                      STACK_OF(X509) * certificates, const DigestChain& digests);

    std::vector<AutoPKCS7> signatures_;
    AutoX509Stack extraCertificates_;
    std::vector<AutoX509Stack> mergedCertificates_;
    std::vector<SignerEntry> verifiedSigners_;
    std::vector<AutoX509Stack> authorizedChains_;
    std::unique_ptr<CaughtException> lastFailure_;
};
