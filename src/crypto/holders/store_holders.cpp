/*
 * Creates, fills and frees certificate stores. Both kinds of add first ask StoreHolds, which wraps
 * the candidate in a probe object and searches the store's list for its equal, and only then call
 * OpenSSL's add. A zero from OpenSSL becomes an exception.
 */
#include "crypto/holders/store_holders.h"

#include <openssl/err.h>
#include <openssl/x509err.h>

#include "crypto/errors/openssl_error_family.h"

namespace {

void DisposeX509_OBJECT(X509_OBJECT* object) { X509_OBJECT_free(object); }
using AutoX509Object = OpenSSLHolder<X509_OBJECT, DisposeX509_OBJECT>;

// Whether the store's object list has an object matching this one in full.
template <typename T, int (*SetProbe)(X509_OBJECT*, T*)>
bool StoreHolds(X509_STORE* store, T* object) {
    if (!store || !object) return false;
    AutoX509Object probe(X509_OBJECT_new());
    // The probe takes its own reference on the object and gives it back when released. A probe
    // that cannot be made also reads as not held.
    if (!probe || !SetProbe(probe.get(), object)) return false;
    // OpenSSL's search may sort the list, so the store stays locked for it. Nothing between lock
    // and unlock throws.
    X509_STORE_lock(store);
    const bool held =
        X509_OBJECT_retrieve_match(X509_STORE_get0_objects(store), probe.get()) != nullptr;
    X509_STORE_unlock(store);
    return held;
}

void AddNewCertificate(X509_STORE* store, X509* certificate) {
    if (X509_STORE_add_cert(store, certificate) == 0) throw AddToX509_STORE_Failed();
}

// OpenSSL 3 accepts a second copy silently; a duplicate is refused, as it always was,
// so that callers who mean "add if absent" say so.
[[noreturn]] void RefuseDuplicate() {
    // Queued before the throw so that what() can show it; the one reason serves certificates and
    // CRLs alike.
    ERR_raise(ERR_LIB_X509, X509_R_CERT_ALREADY_IN_HASH_TABLE);
    throw AddToX509_STORE_Failed();
}

}  // namespace

void DisposeX509_STORE(X509_STORE* store) { X509_STORE_free(store); }

AutoX509Store NewX509Store() {
    AutoX509Store store(X509_STORE_new());
    if (!store) throw NewX509_STORE_Failed();
    return store;
}

void AddCertificateToStore(X509_STORE* store, X509* certificate) {
    if (StoreContainsCertificate(store, certificate)) RefuseDuplicate();
    AddNewCertificate(store, certificate);
}

void AddCRLToStore(X509_STORE* store, X509_CRL* crl) {
    if (StoreHolds<X509_CRL, X509_OBJECT_set1_X509_CRL>(store, crl)) RefuseDuplicate();
    if (X509_STORE_add_crl(store, crl) == 0) throw AddToX509_STORE_Failed();
}

void AddObjectToStore(X509_STORE* store, X509_OBJECT* object) {
    switch (X509_OBJECT_get_type(object)) {
        case X509_LU_X509:
            AddCertificateToStore(store, X509_OBJECT_get0_X509(object));
            return;
        case X509_LU_CRL:
            AddCRLToStore(store, X509_OBJECT_get0_X509_CRL(object));
            return;
        default:
            // An object with nothing set has the type X509_LU_NONE and ends here.
            throw AddToX509_STORE_Failed();
    }
}

bool StoreContainsCertificate(X509_STORE* store, X509* certificate) {
    return StoreHolds<X509, X509_OBJECT_set1_X509>(store, certificate);
}

void AddCertificateToStoreIfAbsent(X509_STORE* store, X509* certificate) {
    // Goes straight to the add, as AddCertificateToStore would search a second time.
    if (!StoreContainsCertificate(store, certificate)) AddNewCertificate(store, certificate);
}
