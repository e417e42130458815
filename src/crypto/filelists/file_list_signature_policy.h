#pragma once
// FileListSignaturePolicy: who may sign a site's file list. SetMasthead trusts the last
// three certificates of every authorised chain of the site's masthead checker (not owned;
// it must outlive the policy's use) and forgives validity periods; a signer is then
// accepted when its chain verifies there (equivalent names count as equal), its signer
// info passes the optional action-authorisation and intended-site checks, its publisher
// also signed the masthead, and, under the signer restriction, its certificate may sign.
// Rejections throw (NoMastheadSignatureAvailable, NoTrustedCertificates, the verify
// errors, ActionAuthorizationDenied, IntendedSiteDoesNotMatch,
// CertificateNotAuthorizedToPublish, FileListSignatureAuthorizationDenied); the signature
// checker keeps the last one. One thread at a time.

#include <cstdint>
#include <optional>
#include <string>

#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signature_policy.h"
#include "foundation/base/debuggable_exception.h"

class NoMastheadSignatureAvailable : public DebuggableException {};
// The signer's certificate is of a type that may not sign file lists.
class FileListSignatureAuthorizationDenied : public DebuggableException {};

// On: a signer below the publisher (a chain of 4) must hold an administrator certificate,
// or the allowed serial number.
enum class FileListSignerRestriction { Off, On };
// On: a signer info that denies its signer actions is refused.
enum class ActionAuthorizationCheck { Off, On };

class FileListSignaturePolicy : public PKCS7SignaturePolicy {
public:
    // The allowed serial number counts only under the restriction and when above 0. An
    // empty intended site skips that check; a signer info that names no site passes it.
    FileListSignaturePolicy(FileListSignerRestriction restriction,
                            std::optional<std::int32_t> allowedSerial,
                            ActionAuthorizationCheck actionCheck, std::string intendedSite);

    // Must come before the policy is used. Throws what reading the built-in registrars
    // and adding to the trust store throw.
    void SetMasthead(const SignatureChecker& masthead);

protected:
    [[nodiscard]] AutoX509Stack VerifySignerChain(X509_STORE* store,
                                                  const SignerEntry& entry) override;
    void CheckSignerInfo(PKCS7_SIGNER_INFO* signerInfo) override;
    void AuthorizeSigner(const SignerAuthorization& authorization) override;

private:
    [[nodiscard]] const SignatureChecker& RequireMasthead() const;

    const SignatureChecker* masthead_ = nullptr;
    FileListSignerRestriction restriction_;
    std::optional<std::int32_t> allowedSerial_;
    ActionAuthorizationCheck actionCheck_;
    std::string intendedSite_;
};
