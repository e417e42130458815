#pragma once
// VerifySignedData: the attribute record of a row's signed data, once its signature
// has verified and its signer is accepted by SecureDataAuthorizationPolicy over the
// certificates the context trusts (validity periods ignored; the context's credentials
// are offered as untrusted certificates). The signed content is a MIME entity whose
// body is the record, in base64 when its Content-Transfer-Encoding says so: the record
// is binary, and the signature covers the content with CR LF line ends.
// Throws NotASignedMessage, NoVerifiedSignature, NoAuthorizedSignature (carrying the
// policy's rejection), and what ParseSignedAttributeRecord throws. One thread at a time.

#include <string_view>

#include "propagation/userdata/secure_data_context.h"
#include "propagation/userdata/signed_attribute_record.h"

[[nodiscard]] SignedAttributes VerifySignedData(const SecureDataContext& context,
                                                std::string_view signedData);
