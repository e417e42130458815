/*
 * Registers the two refusal exceptions with the exception transport by their concrete types.
 */
#include "crypto/revocation/revocation_errors.h"

#include "foundation/threads/caught_exception.h"

void MakeRevocationErrorsTransportable() {
    MakeExceptionTransportable<CertificateRevoked>();
    MakeExceptionTransportable<RevocationStatusUnknown>();
}
