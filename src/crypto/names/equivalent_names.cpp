/*
 * Pairs up reference certificates and treats the two subject names of a pair as one name. Both
 * queries first run the once-only build, then scan the shared list in file order, where the first
 * matching pair decides. One query maps a name to its pair's first subject; the other tests
 * whether two names fall in the same pair and otherwise leaves the order to CompareNames.
 */
#include "crypto/names/equivalent_names.h"

#include <mutex>

#include "crypto/holders/certificate_fields.h"
#include "crypto/holders/certificate_stack.h"
#include "crypto/names/name_comparison.h"
#include "crypto/reference/reference_certificates.h"
#include "foundation/templates/message_template.h"

namespace {

std::once_flag pairsBuilt;

EquivalentCertificatePairs& ProcessPairs() {
    static EquivalentCertificatePairs pairs;
    return pairs;
}

// A pair whose members are not one authority would let a stranger's name stand for it.
bool AreOneAuthority(X509* first, X509* second) {
    return X509_NAME_cmp(X509_get_issuer_name(first), X509_get_issuer_name(second)) == 0 &&
           SameSerialNumber(first, second) && SamePublicKey(first, second);
}

bool IsSubjectOf(const X509_NAME* name, const EquivalentCertificatePair& pair) {
    return CompareNames(name, X509_get_subject_name(pair.first.get())) == 0 ||
           CompareNames(name, X509_get_subject_name(pair.second.get())) == 0;
}

}  // namespace

InvalidEquivalentCertificatePairs::InvalidEquivalentCertificatePairs(const FileLocation& file)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("The reference file \"{file}\" does not hold pairs of "
                                       "certificates with one issuer, serial number and key")
                         .Append(file.GetText()))
              .view()}) {}

EquivalentCertificatePairs ReadEquivalentCertificatePairs(const FileLocation& file) {
    const AutoX509Stack certificates = ReadReferenceCertificates(file);
    // Checked before the loop, which reads index + 1: with three certificates the second round
    // would ask for position 3.
    if (certificates.Count() % 2 != 0) throw InvalidEquivalentCertificatePairs(file);
    EquivalentCertificatePairs pairs;
    for (int index = 0; index < certificates.Count(); index += 2) {
        EquivalentCertificatePair pair{certificates.At(index), certificates.At(index + 1)};
        if (!AreOneAuthority(pair.first.get(), pair.second.get())) {
            throw InvalidEquivalentCertificatePairs(file);
        }
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

void InitEquivalentCertificatePairs() { InitEquivalentCertificatePairs(GetReferenceFolder()); }

void InitEquivalentCertificatePairs(const FileLocation& referenceFolder) {
    // The list is assigned only after the whole file has been read, so an exception leaves it as
    // it was and the flag unset. After a success, a call with another folder changes nothing.
    std::call_once(pairsBuilt, [&referenceFolder] {
        ProcessPairs() = ReadEquivalentCertificatePairs(
            FileLocation(referenceFolder, kEquivalentCertificatesFileName));
    });
}

const X509_NAME* EquivalentNameRepresentative(const X509_NAME* name) {
    InitEquivalentCertificatePairs();
    for (const EquivalentCertificatePair& pair : ProcessPairs()) {
        // The result points into the process-wide list, or is the caller's own pointer when no
        // pair matches; the caller frees neither.
        if (IsSubjectOf(name, pair)) return X509_get_subject_name(pair.first.get());
    }
    return name;
}

int CompareCertificateNames(const X509_NAME* a, const X509_NAME* b) {
    InitEquivalentCertificatePairs();
    for (const EquivalentCertificatePair& pair : ProcessPairs()) {
        // Both names must match the same pair; names from two different pairs go on to
        // CompareNames.
        if (IsSubjectOf(a, pair) && IsSubjectOf(b, pair)) return 0;
    }
    return CompareNames(a, b);
}
