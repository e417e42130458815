/*
 * Decides whether the signer of user data is acceptable, using one set of trusted certificates.
 * The constructor hands each of them to the base policy, VerifySignerChain builds the signer's
 * chain for S/MIME signing, and AuthorizeSigner judges a chain's length, signer and issuers.
 */
#include "propagation/userdata/secure_data_authorization_policy.h"

#include <openssl/x509v3.h>

#include "crypto/publisher/role_attributes.h"
#include "crypto/verification/chain_verification.h"
#include "foundation/threads/caught_exception.h"

namespace {

// X509_cmp compares contents, not pointers, so a copy of a trusted certificate matches. A null or
// empty stack holds nothing, as sk_X509_num gives -1 or 0.
bool Holds(const STACK_OF(X509) * stack, X509* certificate) {
    for (int i = 0; i < sk_X509_num(stack); ++i) {
        if (X509_cmp(sk_X509_value(stack, i), certificate) == 0) return true;
    }
    return false;
}

}  // namespace

SecureDataAuthorizationPolicy::SecureDataAuthorizationPolicy(const STACK_OF(X509) * trusted)
    : trusted_(trusted) {
    for (int i = 0; i < trusted_.Count(); ++i) {
        AddTrustedCertificate(sk_X509_value(trusted_.get(), i));
    }
}

AutoX509Stack SecureDataAuthorizationPolicy::VerifySignerChain(X509_STORE* store,
                                                               const SignerEntry& entry) {
    return VerifyCertificateChain(store, entry.certificate, entry.certificates,
                                  X509_PURPOSE_SMIME_SIGN);
}

void SecureDataAuthorizationPolicy::AuthorizeSigner(const SignerAuthorization& authorization) {
    MakeExceptionTransportable<SecurityDataSignatureHasUnexpectedChainDepth>();
    MakeExceptionTransportable<SecurityDataSignatureHasUnexpectedSigner>();
    MakeExceptionTransportable<SecurityDataSignatureIsOutsideTrustedChain>();
    const int length = sk_X509_num(authorization.chain);
    // A null chain has length -1 and is refused here, before an element is read.
    if (length != 3 && length != 4) throw SecurityDataSignatureHasUnexpectedChainDepth();
    if (length == 4 && !IsServerSigningCertificate(sk_X509_value(authorization.chain, 0))) {
        throw SecurityDataSignatureHasUnexpectedSigner();
    }
    // The store verifies up to a trusted root, which the content authority's other
    // registrars share; the masthead vouches only for the certificates it trusts.
    for (int i = 1; i < length; ++i) {
        // Index 0, the signer, is exempt: of three certificates, 1 and 2 must be trusted.
        if (!Holds(trusted_.get(), sk_X509_value(authorization.chain, i))) {
            throw SecurityDataSignatureIsOutsideTrustedChain();
        }
    }
}
