#pragma once
// Who may sign user and writer data: a signer whose chain, verified for S/MIME signing
// against the trusted certificates (equivalent names taken as equal, validity periods
// as the store says), has three certificates, or four with a server signing
// certificate as signer, and runs through trusted certificates only above the signer.
// Rejections throw SecurityDataSignatureHasUnexpectedChainDepth,
// ...HasUnexpectedSigner, ...IsOutsideTrustedChain, or the chain's verify error. One
// signed row, one thread.

#include "crypto/holders/certificate_stack.h"
#include "crypto/signatures/signature_policy.h"
#include "foundation/base/debuggable_exception.h"

class SecurityDataSignatureHasUnexpectedChainDepth : public DebuggableException {};
class SecurityDataSignatureHasUnexpectedSigner : public DebuggableException {};
// The chain reached a trusted root through an issuer that is not trusted itself, such
// as another registrar of the same content authority.
class SecurityDataSignatureIsOutsideTrustedChain : public DebuggableException {};

class SecureDataAuthorizationPolicy : public PKCS7SignaturePolicy {
public:
    // Trusts every certificate of the stack (null trusts none).
    explicit SecureDataAuthorizationPolicy(const STACK_OF(X509) * trusted);

protected:
    [[nodiscard]] AutoX509Stack VerifySignerChain(X509_STORE* store,
                                                  const SignerEntry& entry) override;
    void AuthorizeSigner(const SignerAuthorization& authorization) override;

private:
    AutoX509Stack trusted_;
};
