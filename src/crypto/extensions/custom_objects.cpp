/*
 * Binds five constant definitions to five getters. On its first call a getter passes its
 * definition to RegisterCustomObject, and once that succeeds it answers from its own static
 * without going back to the registry. The registry tells definitions apart by address, so they are
 * constants at namespace scope, which last as long as the process.
 */
#include "crypto/extensions/custom_objects.h"

#include "crypto/extensions/custom_oid_registry.h"

namespace {

constexpr CustomObjectDefinition kIndirectRevocationList{
    "cvn indirect revocation list", "CVN Indirect Revocation List", "1.3.6.1.4.1.58463.4"};
constexpr CustomObjectDefinition kActionAuthorized{"cvn action authorized", "CVN Action Authorized",
                                                   "1.3.6.1.4.1.58463.5"};
constexpr CustomObjectDefinition kCRLSupportingCertificates{
    "cvn crl supporting certificates", "CVN CRL Supporting Certificates", "1.3.6.1.4.1.58463.7"};
constexpr CustomObjectDefinition kIntendedSite{"cvn intended site", "CVN Intended Site",
                                               "1.3.6.1.4.1.58463.9"};
// Where OpenSSL already has this identifier, the registry finds it before adding anything, and
// these two names are not used. They take effect only where the identifier is unknown.
constexpr CustomObjectDefinition kMultipleSignatures{"id-smime-aa-multipleSignatures",
                                                     "id-smime-aa-multipleSignatures",
                                                     "1.2.840.113549.1.9.16.2.28"};

}  // namespace

// Each NID is kept in a function-local static: its initialisation runs once even when
// threads ask together, and a throwing registration leaves it to the next call.
int GetIndirectRevocationListNID() {
    static const int nid = RegisterCustomObject(kIndirectRevocationList);
    return nid;
}

int GetActionAuthorizedNID() {
    static const int nid = RegisterCustomObject(kActionAuthorized);
    return nid;
}

int GetCRLSupportingCertificatesNID() {
    static const int nid = RegisterCustomObject(kCRLSupportingCertificates);
    return nid;
}

int GetIntendedSiteNID() {
    static const int nid = RegisterCustomObject(kIntendedSite);
    return nid;
}

int GetMultipleSignaturesNID() {
    static const int nid = RegisterCustomObject(kMultipleSignatures);
    return nid;
}
