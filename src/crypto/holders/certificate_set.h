#pragma once
// CertificateSet: a private key, two certificates and a certificate store, each optional,
// kept together as the credentials of one connection or job. A copy duplicates every
// part that is present (throwing what the duplication throws); the parts are released
// store first, then the second certificate, the first and the key.

#include "crypto/holders/certificate_holders.h"
#include "crypto/holders/key_holders.h"
#include "crypto/holders/store_holders.h"

struct CertificateSet {
    CertificateSet() = default;
    CertificateSet(const CertificateSet& other);
    CertificateSet& operator=(const CertificateSet& other);
    CertificateSet(CertificateSet&&) = default;
    CertificateSet& operator=(CertificateSet&&) = default;

    // Declared in this order so that they are released in the reverse one.
    AutoEVPPKey privateKey;
    AutoX509 firstCertificate;
    AutoX509 secondCertificate;
    AutoX509Store store;
};
