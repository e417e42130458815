/*
 * Finds the intended-site attribute among the signed attributes of a signer info and compares it
 * with the expected site. NamedSite reduces the attribute to a name or to none and throws where it
 * is ambiguous. CheckIntendedSite applies the requirement only when there is no name, so a wrong
 * name is refused even where the attribute is optional.
 */
#include "crypto/publisher/intended_site.h"

#include <openssl/x509.h>

#include <optional>

#include "crypto/extensions/custom_objects.h"
#include "foundation/threads/caught_exception.h"

namespace {

// The site the signer info names; none when it names none. A repeated attribute or one
// with several values could name two sites at once and is refused.
std::optional<std::string_view> NamedSite(PKCS7_SIGNER_INFO* signerInfo) {
    const STACK_OF(X509_ATTRIBUTE)* attributes = PKCS7_get_signed_attributes(signerInfo);
    const ASN1_OBJECT* identifier = OBJ_nid2obj(GetIntendedSiteNID());
    const int index = X509at_get_attr_by_OBJ(attributes, identifier, -1);
    if (index < 0) return std::nullopt;
    X509_ATTRIBUTE* attribute = X509at_get_attr(attributes, index);
    // Searching on from the index found reveals a repeated attribute, which is refused even if
    // both name the same site.
    if (X509at_get_attr_by_OBJ(attributes, identifier, index) >= 0 ||
        X509_ATTRIBUTE_count(attribute) != 1) {
        throw IntendedSiteDoesNotMatch();
    }
    const ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(attribute, 0);
    if (!value || value->type != V_ASN1_OCTET_STRING || !value->value.octet_string) {
        return std::nullopt;
    }
    const ASN1_OCTET_STRING* site = value->value.octet_string;
    // The view borrows the attribute's bytes and must not outlive signerInfo.
    return std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(site)),
                            static_cast<std::size_t>(ASN1_STRING_length(site)));
}

}  // namespace

void CheckIntendedSite(PKCS7_SIGNER_INFO* signerInfo, std::string_view expectedSite,
                       IntendedSiteRequirement requirement) {
    MakeExceptionTransportable<IntendedSiteNotPresent>();
    MakeExceptionTransportable<IntendedSiteDoesNotMatch>();
    if (!signerInfo) throw GetCVNIntendedSiteFailed();
    const std::optional<std::string_view> named = NamedSite(signerInfo);
    // An empty OCTET STRING still counts as a name here, so it is compared, not treated as absent.
    if (named) {
        if (*named != expectedSite) throw IntendedSiteDoesNotMatch();
        return;
    }
    if (requirement == IntendedSiteRequirement::Required) throw IntendedSiteNotPresent();
}
