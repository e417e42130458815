/*
 * Decides whether a verified signer chain may speak for the site a masthead names. Both policies
 * check the chain's length and a registrar name, then end in the same three-value match on one
 * certificate.
 */
#include "crypto/masthead/masthead_chain_rules.h"

#include "crypto/holders/certificate_fields.h"
#include "crypto/publisher/chain_positions.h"
#include "crypto/publisher/role_attributes.h"

namespace {

// The certificate names the masthead's site and organisation.
bool CarriesMastheadValues(X509* certificate, const MastheadFields& fields) {
    return certificate &&
           GetCertificateGatherURLAttribute(certificate) == fields.gatherURL.View() &&
           GetCertificateSitenameAttribute(certificate) == fields.siteName.View() &&
           GetSubjectOrganization(certificate) == fields.organization.View();
}

}  // namespace

bool ConsumerMastheadSignaturePolicy::IsAuthorized(STACK_OF(X509) * chain) {
    const int length = sk_X509_num(chain);
    if (length != 3 && length != 4) return false;
    if (GetSubjectCommonName(GetSecondToLastCertificate(chain)) != "Site Registration") {
        return false;
    }
    // With 3 certificates this is the signer at index 0; with 4 it is the one at index 1.
    return CarriesMastheadValues(GetThirdToLastCertificate(chain), fields_);
}

bool EnterpriseMastheadSignaturePolicy::IsAuthorized(STACK_OF(X509) * chain) {
    if (sk_X509_num(chain) != 3) return false;
    if (!GetSubjectCommonName(sk_X509_value(chain, 1)).starts_with("EnterpriseSite Registrar:")) {
        return false;
    }
    // Equality alone would let an empty field match an equally empty certificate value, so empty
    // fields are refused before comparing.
    if (fields_.siteName.IsEmpty() || fields_.gatherURL.IsEmpty() ||
        fields_.organization.IsEmpty()) {
        return false;
    }
    X509* signer = sk_X509_value(chain, 0);
    return CarriesMastheadValues(signer, fields_) && GetCertificateSerialNumber(signer) != 0;
}
