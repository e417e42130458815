#pragma once
// The intended-site signed attribute of a PKCS#7 signer info: an OCTET STRING naming the
// site the signature was made for, compared byte for byte with the site expected. Any
// thread; IntendedSiteNotPresent and IntendedSiteDoesNotMatch keep their types across
// threads once a check has run.

#include <openssl/pkcs7.h>

#include <string_view>

#include "foundation/base/debuggable_exception.h"

class IntendedSiteNotPresent : public DebuggableException {};
class IntendedSiteDoesNotMatch : public DebuggableException {};
// No signer info was given.
class GetCVNIntendedSiteFailed : public DebuggableException {};

// Whether a signer info without a usable attribute (none, or a value that is no OCTET
// STRING) is refused.
enum class IntendedSiteRequirement { Required, Optional };

// Returns when the signer info names the expected site, or names none where that is
// allowed. AddObjectToOpenSSLTablesFailed passes through.
void CheckIntendedSite(PKCS7_SIGNER_INFO* signerInfo, std::string_view expectedSite,
                       IntendedSiteRequirement requirement);
