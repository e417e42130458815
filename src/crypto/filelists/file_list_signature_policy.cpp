/*
 * Accepts a file list's signer by measuring it against the signers already authorised on a
 * masthead. SetMasthead comes first: it turns the masthead's chains into trusted certificates and
 * keeps a pointer to the checker. VerifySignerChain builds the signer's chain on that trust,
 * CheckSignerInfo looks at the signer info, and AuthorizeSigner compares publishers and applies
 * the restriction. Each step refuses by throwing, so a normal return means consent.
 */
#include "crypto/filelists/file_list_signature_policy.h"

#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/extensions/action_authorization.h"
#include "crypto/holders/certificate_fields.h"
#include "crypto/publisher/built_in_certificates.h"
#include "crypto/publisher/chain_positions.h"
#include "crypto/publisher/intended_site.h"
#include "crypto/publisher/publisher_authorization.h"
#include "crypto/publisher/role_attributes.h"
#include "crypto/verification/chain_verification.h"
#include "foundation/threads/caught_exception.h"

namespace {

void TrustIfPresent(PKCS7SignaturePolicy& policy, X509* certificate) {
    if (certificate) policy.AddTrustedCertificate(certificate);
}

// The masthead was signed through the second built-in registrar by one signer only.
bool SignedOnlyThroughSecondRegistrar(const SignatureChecker& masthead) {
    if (masthead.AuthorizedChains().size() != 1) return false;
    const AutoX509 registrar = BuiltInIssuerCertificate2();
    X509* underRoot = GetSecondToLastCertificate(masthead.AuthorizedChains().front().get());
    // X509_cmp compares the certificates rather than the pointers, so a registrar taken from the
    // masthead's chain matches the built-in copy; the null checks keep it from being called on a
    // missing one.
    return registrar && underRoot && X509_cmp(underRoot, registrar.get()) == 0;
}

}  // namespace

FileListSignaturePolicy::FileListSignaturePolicy(FileListSignerRestriction restriction,
                                                 std::optional<std::int32_t> allowedSerial,
                                                 ActionAuthorizationCheck actionCheck,
                                                 std::string intendedSite)
    : restriction_(restriction),
      allowedSerial_(restriction == FileListSignerRestriction::On ? allowedSerial : std::nullopt),
      actionCheck_(actionCheck),
      intendedSite_(std::move(intendedSite)) {}

void FileListSignaturePolicy::SetMasthead(const SignatureChecker& masthead) {
    masthead_ = &masthead;
    ClearTrustedCertificates();
    for (const AutoX509Stack& chain : masthead.AuthorizedChains()) {
        // Counted from the root end, a chain of signer, publisher, registrar and root gives root,
        // registrar and publisher here and leaves the signer out; a chain of three is trusted
        // whole.
        TrustIfPresent(*this, GetLastCertificate(chain.get()));
        TrustIfPresent(*this, GetSecondToLastCertificate(chain.get()));
        TrustIfPresent(*this, GetThirdToLastCertificate(chain.get()));
    }
    IgnoreValidityPeriod();
    // Lets a publisher certificate issued through another registrar verify, though the masthead's
    // chain holds only the second.
    if (restriction_ == FileListSignerRestriction::On &&
        SignedOnlyThroughSecondRegistrar(masthead)) {
        TrustIfPresent(*this, BuiltInIssuerCertificate1().get());
        TrustIfPresent(*this, BuiltInIssuerCertificate3().get());
    }
}

const SignatureChecker& FileListSignaturePolicy::RequireMasthead() const {
    if (!masthead_) throw NoMastheadSignatureAvailable();
    return *masthead_;
}

AutoX509Stack FileListSignaturePolicy::VerifySignerChain(X509_STORE* store,
                                                         const SignerEntry& entry) {
    // Called for its throw alone: without a masthead the empty store would otherwise be reported
    // as NoTrustedCertificates, hiding the real cause.
    static_cast<void>(RequireMasthead());
    // A masthead without authorised signers leaves nothing to trust.
    if (store && sk_X509_OBJECT_num(X509_STORE_get0_objects(store)) == 0) {
        throw NoTrustedCertificates();
    }
    return VerifyCertificateChain(store, entry.certificate, entry.certificates,
                                  X509_PURPOSE_SMIME_SIGN);
}

void FileListSignaturePolicy::CheckSignerInfo(PKCS7_SIGNER_INFO* signerInfo) {
    if (actionCheck_ == ActionAuthorizationCheck::On) {
        CheckActionAuthorization(signerInfo, MissingActionAuthorization::Permitted);
    }
    if (!intendedSite_.empty()) {
        CheckIntendedSite(signerInfo, intendedSite_, IntendedSiteRequirement::Optional);
    }
}

void FileListSignaturePolicy::AuthorizeSigner(const SignerAuthorization& authorization) {
    MakeExceptionTransportable<NoMastheadSignatureAvailable>();
    MakeExceptionTransportable<FileListSignatureAuthorizationDenied>();
    // Comes before the restriction, because the returns below accept the signer outright and would
    // skip this check.
    RequireAuthorizedPublisher(RequireMasthead(), authorization.chain);
    if (restriction_ == FileListSignerRestriction::Off) return;
    // Three certificates are signer, registrar and root, so the signer is the publisher itself; a
    // fourth puts it below the publisher, where the tests that follow apply.
    if (sk_X509_num(authorization.chain) == 3) return;
    X509* signer = sk_X509_value(authorization.chain, 0);
    if (allowedSerial_ && *allowedSerial_ > 0 &&
        GetCertificateSerialNumber(signer) == *allowedSerial_) {
        return;
    }
    if (!IsAdministratorCertificate(signer)) throw FileListSignatureAuthorizationDenied();
}
