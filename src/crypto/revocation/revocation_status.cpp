/*
 * Answers for one certificate by reading one list from start to end. The list's own extensions are
 * judged first, then the entries in their stored order, because an entry without an issuer
 * extension inherits the issuer of the entries before it. Anything that cannot be interpreted ends
 * the reading with Unknown, which takes precedence over a match already found. Errors that OpenSSL
 * queues while decoding are cleared before the answer is returned.
 */
#include "crypto/revocation/revocation_status.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "crypto/extensions/custom_objects.h"
#include "crypto/holders/x509v3_holders.h"

namespace {

// The last two ids come from functions because those extensions are registered at run time and
// have no constant.
bool IsUnderstoodListExtension(int nid) {
    return nid == NID_issuing_distribution_point || nid == NID_authority_key_identifier ||
           nid == GetCRLSupportingCertificatesNID() || nid == GetIndirectRevocationListNID();
}

bool IsUnderstoodEntryExtension(int nid) {
    return nid == NID_crl_reason || nid == NID_certificate_issuer;
}

// False when a critical extension is not understood.
bool ExtensionsUsable(const STACK_OF(X509_EXTENSION) * extensions, bool (*understood)(int)) {
    // For a null stack the count is -1, so a list or entry without extensions passes.
    for (int i = 0; i < sk_X509_EXTENSION_num(extensions); ++i) {
        X509_EXTENSION* extension = sk_X509_EXTENSION_value(extensions, i);
        if (X509_EXTENSION_get_critical(extension) &&
            !understood(OBJ_obj2nid(X509_EXTENSION_get_object(extension)))) {
            return false;
        }
    }
    return true;
}

// An issuing distribution point that is present but does not decode (or occurs twice)
// leaves the list's scope unknown.
bool DistributionPointReadable(X509_CRL* list) {
    int critical = 0;
    auto* point = static_cast<ISSUING_DIST_POINT*>(
        X509_CRL_get_ext_d2i(list, NID_issuing_distribution_point, &critical, nullptr));
    ISSUING_DIST_POINT_free(point);
    // OpenSSL sets critical to -1 only when the extension is absent. A null result with another
    // value means that it is damaged or occurs twice.
    if (point || critical == -1) return true;
    ERR_clear_error();
    return false;
}

bool NamesIssuer(const GENERAL_NAMES* names, const X509_NAME* issuer) {
    for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        if (name->type == GEN_DIRNAME && X509_NAME_cmp(name->d.directoryName, issuer) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

RevocationStatus GetRevocationStatus(X509_CRL* list, const X509_NAME* certificateIssuer,
                                     const ASN1_INTEGER* serialNumber) {
    if (!ExtensionsUsable(X509_CRL_get0_extensions(list), IsUnderstoodListExtension) ||
        !DistributionPointReadable(list)) {
        return RevocationStatus::Unknown;
    }
    // The whole list is read: an unusable entry anywhere makes the list unusable.
    bool listed = false;
    bool forCertificateIssuer = true;  // entries of the list's own issuer come first
    STACK_OF(X509_REVOKED)* entries = X509_CRL_get_REVOKED(list);
    for (int i = 0; i < sk_X509_REVOKED_num(entries); ++i) {
        const X509_REVOKED* entry = sk_X509_REVOKED_value(entries, i);
        const STACK_OF(X509_EXTENSION)* extensions = X509_REVOKED_get0_extensions(entry);
        if (!ExtensionsUsable(extensions, IsUnderstoodEntryExtension)) {
            return RevocationStatus::Unknown;
        }
        int critical = 0;
        AutoGeneralNames entryIssuer(static_cast<GENERAL_NAMES*>(
            X509V3_get_d2i(extensions, NID_certificate_issuer, &critical, nullptr)));
        if (entryIssuer) {
            // Set before the serial is compared, so the extension already counts for the entry
            // that carries it, and kept for the entries after it.
            forCertificateIssuer = NamesIssuer(entryIssuer.get(), certificateIssuer);
        } else if (critical != -1) {
            ERR_clear_error();
            return RevocationStatus::Unknown;
        }
        // A match does not end the loop, since a later entry can still make the list unusable.
        if (forCertificateIssuer &&
            ASN1_INTEGER_cmp(X509_REVOKED_get0_serialNumber(entry), serialNumber) == 0) {
            listed = true;
        }
    }
    return listed ? RevocationStatus::Revoked : RevocationStatus::NotRevoked;
}
