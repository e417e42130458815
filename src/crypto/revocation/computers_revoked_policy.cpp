/*
 * Decides whether a carrier CRL's signer may revoke for other issuers, by finding that signer,
 * verifying its chain and then checking the chain for revocation.
 */
#include "crypto/revocation/computers_revoked_policy.h"

#include "crypto/revocation/crl_extension_types.h"
#include "crypto/revocation/crl_issuer.h"
#include "crypto/verification/chain_verification.h"

bool ComputersRevokedPolicy::MayRevoke(X509*, X509_CRL* carrier) {
    AutoX509Stack supporting = GetCRLSupportingCertificates(carrier);
    X509* authority = FindCRLIssuer(carrier, supporting.get());
    if (!authority) return false;
    // A chain that does not verify leaves by exception, so reaching the next line means the
    // authority is trusted.
    const AutoX509Stack chain =
        VerifyCertificateChain(trustStore_, authority, supporting.get(), X509_PURPOSE_ANY);
    registry_.CheckChainNotRevoked(chain.get());
    return true;
}

bool IsCertificateRevokedIndirectly(X509* certificate, X509_STORE* trustStore) {
    RevocationRegistry& registry = RevocationRegistryInstance();
    ComputersRevokedPolicy policy(trustStore, registry);
    return registry.IsRevokedByIndirectLists(certificate, policy);
}
