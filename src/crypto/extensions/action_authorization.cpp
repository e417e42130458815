/*
 * Reduces a signer info to one of three decisions by looking up a signed attribute, then turns
 * that decision and the caller's policy into a return or a throw.
 */
#include "crypto/extensions/action_authorization.h"

#include <openssl/x509.h>

#include "crypto/extensions/custom_objects.h"
#include "foundation/threads/caught_exception.h"

namespace {

enum class Decision { Authorized, Denied, Unstated };

// A repeated attribute or a set of several values could say both things at once; such a
// signer info is read as a denial.
Decision ReadDecision(PKCS7_SIGNER_INFO* signerInfo) {
    const STACK_OF(X509_ATTRIBUTE)* attributes = PKCS7_get_signed_attributes(signerInfo);
    const ASN1_OBJECT* identifier = OBJ_nid2obj(GetActionAuthorizedNID());
    const int index = X509at_get_attr_by_OBJ(attributes, identifier, -1);
    if (index < 0) return Decision::Unstated;
    // The search resumes after index, so a hit here is a second attribute with the same
    // identifier.
    if (X509at_get_attr_by_OBJ(attributes, identifier, index) >= 0) return Decision::Denied;
    X509_ATTRIBUTE* attribute = X509at_get_attr(attributes, index);
    // A count of 0 is refused here as well, even under Permitted; only a single value of another
    // type counts as unstated.
    if (X509_ATTRIBUTE_count(attribute) != 1) return Decision::Denied;
    const ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(attribute, 0);
    if (!value || value->type != V_ASN1_BOOLEAN) return Decision::Unstated;
    return value->value.boolean ? Decision::Authorized : Decision::Denied;
}

}  // namespace

void CheckActionAuthorization(PKCS7_SIGNER_INFO* signerInfo, MissingActionAuthorization missing) {
    MakeExceptionTransportable<ActionAuthorizationDenied>();
    if (!signerInfo) throw GetCVNActionAuthorizationFailed();
    const Decision decision = ReadDecision(signerInfo);
    if (decision == Decision::Authorized) return;
    // The policy excuses only an unstated decision: Denied goes on to the throw under either
    // setting.
    if (decision == Decision::Unstated && missing == MissingActionAuthorization::Permitted) return;
    throw ActionAuthorizationDenied();
}
