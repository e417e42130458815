/*
 * Copies the server's signing credentials and collects the top three certificates of each
 * authorised masthead chain into one trusted stack.
 */
#include "propagation/userdata/secure_data_context.h"

#include "crypto/publisher/chain_positions.h"

SecureDataContext::SecureDataContext(const STACK_OF(X509) * supportingCertificates,
                                     X509* signingCertificate, const Masthead& actionSiteMasthead)
    : signingCertificate_(DuplicateX509(signingCertificate)) {
    // Left empty for null, so SupportingCertificates() returns null and not an empty stack.
    if (supportingCertificates) supportingCertificates_.emplace(supportingCertificates);
    for (const AutoX509Stack& chain : actionSiteMasthead.signatureChecker->AuthorizedChains()) {
        for (X509* certificate :
             {GetLastCertificate(chain.get()), GetSecondToLastCertificate(chain.get()),
              GetThirdToLastCertificate(chain.get())}) {
            // A chain of two yields null for the third position.
            if (certificate) trustedCertificates_.Push(certificate);
        }
    }
}
