#pragma once
// The check of the action-authorisation signed attribute of a PKCS#7 signer info: a
// BOOLEAN saying whether the signer may issue actions. The attribute is found by its
// object identifier. Any thread; ActionAuthorizationDenied keeps its type when it crosses
// threads through the exception transport.

#include <openssl/pkcs7.h>

#include "foundation/base/debuggable_exception.h"

// The signer may not issue actions, or the signer info does not say so where it must.
class ActionAuthorizationDenied : public DebuggableException {};
// No signer info was given.
class GetCVNActionAuthorizationFailed : public DebuggableException {};

// What a signer info without a usable attribute (none, or a value that is no BOOLEAN) means.
enum class MissingActionAuthorization { Permitted, Denied };

// Returns when the signer is authorised. A FALSE value, an attribute that occurs more than
// once or holds more than one value, and a missing attribute under Denied throw
// ActionAuthorizationDenied; a null signer info throws GetCVNActionAuthorizationFailed;
// AddObjectToOpenSSLTablesFailed passes through.
void CheckActionAuthorization(PKCS7_SIGNER_INFO* signerInfo, MissingActionAuthorization missing);
