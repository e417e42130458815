#pragma once
// What the checks of signed user data share during one propagation run: the server's
// signing credentials (offered to signature verification as untrusted certificates)
// and the certificates that the action site's masthead vouches for (trusted). Owns
// copies of everything it holds; read-only after construction, one thread at a time.
// The constructor throws the crypto layer's exceptions for a failed copy.

#include <openssl/x509.h>

#include <optional>

#include "crypto/holders/certificate_holders.h"
#include "crypto/holders/certificate_stack.h"
#include "crypto/masthead/masthead.h"

class SecureDataContext {
public:
    // Either credential may be null. For every authorised signer chain of the masthead,
    // in order, its root, the certificate below the root and the one below that are
    // trusted; a shorter chain adds what it has.
    SecureDataContext(const STACK_OF(X509) * supportingCertificates, X509* signingCertificate,
                      const Masthead& actionSiteMasthead);

    // Null when none was given.
    [[nodiscard]] STACK_OF(X509) * SupportingCertificates() const {
        return supportingCertificates_ ? supportingCertificates_->get() : nullptr;
    }
    [[nodiscard]] X509* SigningCertificate() const { return signingCertificate_.get(); }
    [[nodiscard]] STACK_OF(X509) * TrustedCertificates() const {
        return trustedCertificates_.get();
    }

private:
    std::optional<AutoX509Stack> supportingCertificates_;
    AutoX509 signingCertificate_;
    AutoX509Stack trustedCertificates_;
};
