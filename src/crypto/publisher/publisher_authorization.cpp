/*
 * Compares the publisher certificate of a signer's chain with that of each authorised chain in a
 * checker; the first match is enough.
 */
#include "crypto/publisher/publisher_authorization.h"

#include "crypto/holders/certificate_fields.h"
#include "crypto/publisher/chain_positions.h"
#include "crypto/publisher/role_attributes.h"
#include "foundation/threads/caught_exception.h"

bool IsSamePublisher(X509* a, X509* b) {
    if (!a || !b) return false;
    if (X509_cmp(a, b) == 0) return true;
    // A certificate issued again under another subject name, say, still matches through these
    // three values.
    return SameSerialNumber(a, b) && SamePublicKey(a, b) &&
           GetCertificateGatherURLAttribute(a) == GetCertificateGatherURLAttribute(b);
}

bool IsAuthorizedPublisher(const SignatureChecker& checker, const STACK_OF(X509) * chain) {
    const int length = sk_X509_num(chain);
    // Three means the publisher signed itself, four that a certificate directly under it did. A
    // null chain has length -1 and ends here too.
    if (length != 3 && length != 4) return false;
    X509* publisher = GetThirdToLastCertificate(chain);
    for (const AutoX509Stack& authorized : checker.AuthorizedChains()) {
        if (authorized.Count() < 3) continue;
        if (IsSamePublisher(publisher, GetThirdToLastCertificate(authorized.get()))) return true;
    }
    return false;
}

void RequireAuthorizedPublisher(const SignatureChecker& checker, const STACK_OF(X509) * chain) {
    MakeExceptionTransportable<CertificateNotAuthorizedToPublish>();
    if (!IsAuthorizedPublisher(checker, chain)) throw CertificateNotAuthorizedToPublish();
}
