/*
 * Copies a CRL, keeping an absent one, which gives an empty holder, apart from a failed copy,
 * which throws.
 */
#include "crypto/holders/crl_duplication.h"

#include "crypto/errors/openssl_error_family.h"

AutoX509CRL DuplicateX509_CRL(X509_CRL* crl) {
    if (!crl) return AutoX509CRL();
    AutoX509CRL copy(X509_CRL_dup(crl));
    if (!copy) throw DuplicateX509_CRL_Failed();
    return copy;
}
