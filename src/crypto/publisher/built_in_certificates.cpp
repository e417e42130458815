/*
 * Fetches publisher certificates by their position in two reference files and tells whether a
 * certificate names one of the registrars as its issuer. The folder is looked up again at each
 * fetch, so a change of folder takes effect from the next one. That choice is the only state kept
 * here, and a mutex guards it.
 */
#include "crypto/publisher/built_in_certificates.h"

#include <mutex>
#include <optional>

#include "crypto/holders/certificate_stack.h"
#include "crypto/reference/reference_certificates.h"

namespace {

std::mutex folderLock;
std::optional<FileLocation> chosenFolder;

FileLocation BuiltInFolder() {
    // Returns a copy, so the lock is released before any file is read.
    const std::lock_guard<std::mutex> lock(folderLock);
    return chosenFolder ? *chosenFolder : GetReferenceFolder();
}

AutoX509 ReadBuiltIn(const char* fileName, int position) {
    const AutoX509Stack certificates =
        ReadReferenceCertificates(FileLocation(BuiltInFolder(), fileName));
    // A file with too few certificates gives an empty holder and no exception; callers must test
    // for it, as IssuedBy does.
    return position < certificates.Count() ? certificates.At(position) : AutoX509();
}

bool IssuedBy(X509* certificate, const AutoX509& registrar) {
    // The empty holder is tested first, so a registrar that is not there matches nothing.
    return registrar && X509_NAME_cmp(X509_get_issuer_name(certificate),
                                      X509_get_subject_name(registrar.get())) == 0;
}

}  // namespace

void SetBuiltInCertificateFolder(const FileLocation& referenceFolder) {
    const std::lock_guard<std::mutex> lock(folderLock);
    chosenFolder = referenceFolder;
}

void ResetBuiltInCertificateFolder() {
    const std::lock_guard<std::mutex> lock(folderLock);
    chosenFolder.reset();
}

AutoX509 BuiltInRootCertificate1() { return ReadBuiltIn(kBuiltInRootsFileName, 0); }
AutoX509 BuiltInRootCertificate2() { return ReadBuiltIn(kBuiltInRootsFileName, 1); }
AutoX509 BuiltInIssuerCertificate1() { return ReadBuiltIn(kBuiltInRegistrarsFileName, 0); }
AutoX509 BuiltInIssuerCertificate2() { return ReadBuiltIn(kBuiltInRegistrarsFileName, 1); }
AutoX509 BuiltInIssuerCertificate3() { return ReadBuiltIn(kBuiltInRegistrarsFileName, 2); }

BuiltInIssuance CheckIssuedByBuiltInAuthority(X509* certificate) {
    if (!certificate) return {};
    // The first registrar is asked last: if it shared its subject name with one of the others,
    // byFirstRegistrar would stay false.
    if (IssuedBy(certificate, BuiltInIssuerCertificate2()) ||
        IssuedBy(certificate, BuiltInIssuerCertificate3())) {
        return {.byRegistrar = true, .byFirstRegistrar = false};
    }
    if (IssuedBy(certificate, BuiltInIssuerCertificate1())) {
        return {.byRegistrar = true, .byFirstRegistrar = true};
    }
    return {};
}
