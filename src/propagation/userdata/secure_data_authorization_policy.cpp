#include "propagation/userdata/secure_data_authorization_policy.h"

#include <openssl/x509v3.h>

#include "crypto/publisher/role_attributes.h"
#include "crypto/verification/chain_verification.h"
#include "foundation/threads/caught_exception.h"

AutoX509Stack SecureDataAuthorizationPolicy::VerifySignerChain(X509_STORE* store,
                                                               const SignerEntry& entry) {
    return VerifyCertificateChain(store, entry.certificate, entry.certificates,
                                  X509_PURPOSE_SMIME_SIGN);
}

void SecureDataAuthorizationPolicy::AuthorizeSigner(const SignerAuthorization& authorization) {
    MakeExceptionTransportable<SecurityDataSignatureHasUnexpectedChainDepth>();
    MakeExceptionTransportable<SecurityDataSignatureHasUnexpectedSigner>();
    switch (sk_X509_num(authorization.chain)) {
        case 3:
            return;
        case 4:
            if (IsServerSigningCertificate(sk_X509_value(authorization.chain, 0))) return;
            throw SecurityDataSignatureHasUnexpectedSigner();
        default:
            throw SecurityDataSignatureHasUnexpectedChainDepth();
    }
}
