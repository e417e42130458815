/*
 * Fills a new store from the source in three steps, objects, parameters and callbacks, and hands
 * it over only when all have succeeded. An exception on the way frees the unfinished store through
 * its holder.
 */
#include "crypto/holders/store_duplication.h"

#include "crypto/errors/openssl_error_family.h"

namespace {

void CopyCallbacks(X509_STORE* source, X509_STORE* copy) {
    X509_STORE_set_verify(copy, X509_STORE_get_verify(source));
    X509_STORE_set_verify_cb(copy, X509_STORE_get_verify_cb(source));
    X509_STORE_set_get_issuer(copy, X509_STORE_get_get_issuer(source));
    X509_STORE_set_check_issued(copy, X509_STORE_get_check_issued(source));
    X509_STORE_set_check_revocation(copy, X509_STORE_get_check_revocation(source));
    X509_STORE_set_get_crl(copy, X509_STORE_get_get_crl(source));
    X509_STORE_set_check_crl(copy, X509_STORE_get_check_crl(source));
    X509_STORE_set_cert_crl(copy, X509_STORE_get_cert_crl(source));
    X509_STORE_set_cleanup(copy, X509_STORE_get_cleanup(source));
}

}  // namespace

AutoX509Store DuplicateX509Store(X509_STORE* source) {
    AutoX509Store copy = NewX509Store();
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(source);
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
        AddObjectToStore(copy.get(), sk_X509_OBJECT_value(objects, i));
    }
    // The set1 call copies the values into the copy's own parameters, so a later change to one
    // store's flags or depth does not reach the other.
    if (X509_STORE_set1_param(copy.get(), X509_STORE_get0_param(source)) == 0)
        throw SetVerifyParamFailed();
    CopyCallbacks(source, copy.get());
    return copy;
}
