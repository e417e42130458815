/*
 * Judges a verified signer in a fixed sequence over one trust store, with hooks for subclasses
 * before, during and after the chain is built.
 */
#include "crypto/signatures/signature_policy.h"

#include <openssl/x509_vfy.h>

#include "crypto/revocation/revocation_registry.h"
#include "crypto/verification/chain_verification.h"

PKCS7SignaturePolicy::PKCS7SignaturePolicy() : trustStore_(NewX509Store()) {}

void PKCS7SignaturePolicy::AddTrustedCertificate(X509* certificate) {
    AddCertificateToStoreIfAbsent(trustStore_.get(), certificate);
}

void PKCS7SignaturePolicy::ClearTrustedCertificates() {
    // Built and configured completely before the swap, so a failure to create it leaves the old
    // store in use.
    AutoX509Store fresh = NewX509Store();
    // The verify parameters carry the validity setting.
    X509_STORE_set_flags(fresh.get(),
                         X509_VERIFY_PARAM_get_flags(X509_STORE_get0_param(trustStore_.get())));
    trustStore_ = std::move(fresh);
}

// The flag is only added, never removed: no method here restores the checks, and clearing carries
// it over.
void PKCS7SignaturePolicy::IgnoreValidityPeriod() {
    // Skips exactly the certificate validity checks; a revocation list's dates are checked
    // by the revocation registry, not through this store.
    X509_STORE_set_flags(trustStore_.get(), X509_V_FLAG_NO_CHECK_TIME);
}

AutoX509Stack PKCS7SignaturePolicy::EvaluateSigner(const SignerEntry& entry) {
    CheckSignerInfo(entry.signerInfo);
    AutoX509Stack chain = VerifySignerChain(trustStore_.get(), entry);
    // Needs the finished chain, and precedes AuthorizeSigner so that a subclass decides only on
    // chains that passed the revocation check.
    RevocationRegistryInstance().CheckChainNotRevoked(chain.get());
    AuthorizeSigner({entry.certificate, entry.certificates, entry.signerInfo, chain.get()});
    return chain;
}

AutoX509Stack PKCS7SignaturePolicy::VerifySignerChain(X509_STORE* store, const SignerEntry& entry) {
    return VerifySignerCertificateChain(store, entry.certificate, entry.certificates);
}

void PKCS7SignaturePolicy::CheckSignerInfo(PKCS7_SIGNER_INFO*) {}
