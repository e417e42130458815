#pragma once
// The chain rules of masthead signers, each a yes/no decision on a verified chain (signer
// first, trust anchor last) against the masthead's header values, compared as exact bytes
// with the role attributes and organisation of one certificate of the chain. The record
// is not owned and must outlive the rule; one thread at a time.

#include "crypto/masthead/masthead_fields.h"
#include "crypto/signatures/signature_policy.h"

// A site registered with the content authority: 3 or 4 certificates, the one under the
// trust anchor named "Site Registration", and the publisher certificate (third from the
// anchor) carrying the masthead's gather URL, site name and organisation.
class ConsumerMastheadSignaturePolicy : public CertificateChainAuthorizationPolicy {
public:
    explicit ConsumerMastheadSignaturePolicy(const MastheadFields& fields) : fields_(fields) {}
    [[nodiscard]] bool IsAuthorized(STACK_OF(X509) * chain) override;

private:
    const MastheadFields& fields_;
};

// A deployment's own site: exactly 3 certificates, the middle one's common name beginning
// with "EnterpriseSite Registrar:", and the signer's certificate carrying the masthead's
// site name, gather URL and organisation, none of them empty, under a serial number other
// than 0 (SerialNumberFailed when it cannot be read).
class EnterpriseMastheadSignaturePolicy : public CertificateChainAuthorizationPolicy {
public:
    explicit EnterpriseMastheadSignaturePolicy(const MastheadFields& fields) : fields_(fields) {}
    [[nodiscard]] bool IsAuthorized(STACK_OF(X509) * chain) override;

private:
    const MastheadFields& fields_;
};
