#pragma once
// Test support for the holders: a certificate written as DER and read back, a distinct
// object equal to the original, as a certificate read twice from disk is.

#include <string>

#include "crypto/holders/certificate_holders.h"
#include "testing/test_certificates.h"

namespace holders_testing {

inline AutoX509 DecodedCopy(X509* certificate) {
    const std::string der = testing_support::CertificateDER(certificate);
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    return ReadCertificateFromDER(bytes, bytes + der.size());
}

}  // namespace holders_testing
