#pragma once
// Who may sign user and writer data: a signer whose chain, verified for S/MIME signing
// against the trusted certificates (equivalent names taken as equal), has three
// certificates, or four with a server signing certificate as signer. Rejections throw
// SecurityDataSignatureHasUnexpectedChainDepth or ...HasUnexpectedSigner, or the chain's
// verify error. One signed row, one thread.

#include "crypto/signatures/signature_policy.h"
#include "foundation/base/debuggable_exception.h"

class SecurityDataSignatureHasUnexpectedChainDepth : public DebuggableException {};
class SecurityDataSignatureHasUnexpectedSigner : public DebuggableException {};

class SecureDataAuthorizationPolicy : public PKCS7SignaturePolicy {
protected:
    [[nodiscard]] AutoX509Stack VerifySignerChain(X509_STORE* store,
                                                  const SignerEntry& entry) override;
    void AuthorizeSigner(const SignerAuthorization& authorization) override;
};
