#pragma once
// Equivalent certificate pairs: two versions of one authority (same issuer, serial number
// and key under two subject names), read once per process from the PEM file
// "Reference/equivalent-certificates.pem" beside the program, pairs in file order. An
// absent file means no pairs. The list is built under a once-only guard and only read
// afterwards, so the comparisons run on any thread; it is freed at process exit.

#include <vector>

#include "crypto/holders/certificate_holders.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

inline constexpr char kEquivalentCertificatesFileName[] = "equivalent-certificates.pem";

struct EquivalentCertificatePair {
    AutoX509 first;
    AutoX509 second;
};
using EquivalentCertificatePairs = std::vector<EquivalentCertificatePair>;

// The file holds an odd number of certificates, or a pair whose two certificates differ
// in issuer, serial number or key.
class InvalidEquivalentCertificatePairs : public ExceptionPL {
public:
    explicit InvalidEquivalentCertificatePairs(const FileLocation& file);
};

// The pairs of one file; none when it is absent. MalformedReferenceFile or
// InvalidEquivalentCertificatePairs when it cannot serve.
EquivalentCertificatePairs ReadEquivalentCertificatePairs(const FileLocation& file);

// Builds the process-wide pairs from the reference folder beside the program, or from the
// given folder, unless they are built already. A failure leaves them unbuilt (the next
// call tries again) and propagates.
void InitEquivalentCertificatePairs();
void InitEquivalentCertificatePairs(const FileLocation& referenceFolder);

// The name that stands for all names equivalent to it: the first certificate's subject
// when the name equals either subject of a pair, else the name itself. Ordering names by
// their representatives is consistent, so a store sorted that way finds either name.
// Builds the pairs first and throws what that throws.
[[nodiscard]] const X509_NAME* EquivalentNameRepresentative(const X509_NAME* name);

// 0 when the names are equal or are the two subject names of one pair (either way
// round), else CompareNames. Builds the pairs first and throws what that throws.
[[nodiscard]] int CompareCertificateNames(const X509_NAME* a, const X509_NAME* b);
