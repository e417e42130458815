/*
 * Reads the roles of a certificate from its subject, where entries of the "name" attribute carry
 * text such as "Type:" followed by a value. GetSubjectNameAttribute does the search for a given
 * prefix, and the named getters supply the prefix. Results are views into the certificate's own
 * data, so they must not outlive it.
 */
#include "crypto/publisher/role_attributes.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>

#include "crypto/holders/certificate_fields.h"

namespace {

X509_NAME* SubjectOf(X509* certificate) {
    return certificate ? X509_get_subject_name(certificate) : nullptr;
}

}  // namespace

std::string_view GetSubjectNameAttribute(X509_NAME* name, std::string_view prefix) {
    if (!name) return {};
    for (int index = X509_NAME_get_index_by_NID(name, NID_name, -1); index >= 0;
         index = X509_NAME_get_index_by_NID(name, NID_name, index)) {
        const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
        if (!value || !ASN1_STRING_get0_data(value)) continue;
        const std::string_view text(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                                    static_cast<std::size_t>(ASN1_STRING_length(value)));
        if (text.starts_with(prefix)) return text.substr(prefix.size());
    }
    return {};
}

std::string_view GetCertificateTypeAttribute(X509* certificate) {
    return GetSubjectNameAttribute(SubjectOf(certificate), "Type:");
}

std::string_view GetCertificateGatherURLAttribute(X509* certificate) {
    return GetSubjectNameAttribute(SubjectOf(certificate), "GatherURL:");
}

std::string_view GetCertificateSitenameAttribute(X509* certificate) {
    return GetSubjectNameAttribute(SubjectOf(certificate), "Sitename:");
}

bool IsAdministratorCertificate(X509* certificate) {
    const std::string_view type = GetCertificateTypeAttribute(certificate);
    // A certificate that states no type counts as an administrator's; only a different type rules
    // it out.
    return type.empty() || type == "Administrator";
}

bool IsServerSigningCertificate(X509* certificate) {
    return GetSubjectCommonName(certificate).starts_with("ServerSigningCertificate");
}
