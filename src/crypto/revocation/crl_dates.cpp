/*
 * Orders two CRLs by their last-update times, first turning a time that cannot be read into an
 * empty optional so that the comparison needs no exceptions.
 */
#include "crypto/revocation/crl_dates.h"

#include <openssl/err.h>

#include <optional>

#include "crypto/asn1/asn1_time.h"
#include "crypto/errors/openssl_error_family.h"

namespace {

std::optional<DateTime> LastUpdate(X509_CRL* crl) {
    try {
        return ASN1TimeToDateTime(X509_CRL_get0_lastUpdate(crl));
    } catch (const InvalidASN1_TIME&) {
        ERR_clear_error();
        return std::nullopt;
    }
}

}  // namespace

bool IsNewerCRL(X509_CRL* a, X509_CRL* b) {
    const std::optional<DateTime> aTime = LastUpdate(a);
    if (!aTime) return false;
    const std::optional<DateTime> bTime = LastUpdate(b);
    if (!bTime) return true;
    // Strictly earlier, so of two lists with equal times neither is newer.
    return *bTime < *aTime;
}
