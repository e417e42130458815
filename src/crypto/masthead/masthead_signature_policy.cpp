#include "crypto/masthead/masthead_signature_policy.h"

#include "crypto/masthead/masthead_chain_rules.h"
#include "crypto/publisher/built_in_certificates.h"
#include "foundation/threads/caught_exception.h"

namespace {

void TrustIfDeployed(PKCS7SignaturePolicy& policy, const AutoX509& root) {
    if (root) policy.AddTrustedCertificate(root.get());
}

}  // namespace

SignatureAcceptancePolicy& MastheadSignaturePolicy::Configure(const MastheadFields& fields,
                                                              std::int32_t flags) {
    // The signature checker accepts SHA-1 signers, so the root of the SHA-1 era is trusted
    // beside the current one.
    TrustIfDeployed(*this, BuiltInRootCertificate2());
    TrustIfDeployed(*this, BuiltInRootCertificate1());
    IgnoreValidityPeriod();
    fields_ = &fields;
    flags_ = flags;
    return *this;
}

void MastheadSignaturePolicy::AuthorizeSigner(const SignerAuthorization& authorization) {
    MakeExceptionTransportable<UnacceptableMastheadType>();
    if (!fields_) throw UnacceptableMastheadType();
    if ((flags_ & kConsumerSiteMasthead) != 0 &&
        ConsumerMastheadSignaturePolicy(*fields_).IsAuthorized(authorization.chain)) {
        return;
    }
    // A deployment's action site is signed by the deployment's own authority, as its
    // enterprise sites are, so both kinds accept exactly the same chains.
    if ((flags_ & (kEnterpriseSiteMasthead | kActionSiteMastheadFlags)) != 0 &&
        EnterpriseMastheadSignaturePolicy(*fields_).IsAuthorized(authorization.chain)) {
        return;
    }
    throw UnacceptableMastheadType();
}
