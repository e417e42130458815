/*
 * Copies a set by duplicating its four parts, and builds copy assignment on the copy constructor.
 */
#include "crypto/holders/certificate_set.h"

#include "crypto/holders/store_duplication.h"

CertificateSet::CertificateSet(const CertificateSet& other)
    : privateKey(DuplicatePrivateKey(other.privateKey.get())),
      firstCertificate(DuplicateX509(other.firstCertificate.get())),
      secondCertificate(DuplicateX509(other.secondCertificate.get())),
      store(other.store ? DuplicateX509Store(other.store.get()) : AutoX509Store()) {}

CertificateSet& CertificateSet::operator=(const CertificateSet& other) {
    // The temporary is complete before it is moved in, so a throwing duplication leaves this set
    // unchanged.
    if (this != &other) *this = CertificateSet(other);
    return *this;
}
