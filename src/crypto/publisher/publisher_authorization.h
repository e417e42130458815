#pragma once
// Whether a signer may publish under the signers of another signed document (a file list
// under its site's masthead): the publisher certificate (third from the trust anchor) of
// the signer's verified chain must belong to the same publisher as that of one of the
// other document's authorised chains. Any thread; the checker is only read.
// CertificateNotAuthorizedToPublish keeps its type across threads once a check has run.

#include <openssl/x509.h>

#include "crypto/signatures/signature_checker.h"
#include "foundation/base/debuggable_exception.h"

class CertificateNotAuthorizedToPublish : public DebuggableException {};

// Equal certificates, or equal serial numbers, equal public keys and byte-equal
// "GatherURL:" values (two absent values are equal). Null is never a publisher.
[[nodiscard]] bool IsSamePublisher(X509* a, X509* b);

// A chain of 3 or 4 certificates whose publisher certificate IsSamePublisher as that of
// one of the checker's authorised chains of at least 3 certificates.
[[nodiscard]] bool IsAuthorizedPublisher(const SignatureChecker& checker,
                                         const STACK_OF(X509) * chain);
// Throws CertificateNotAuthorizedToPublish where IsAuthorizedPublisher says false.
void RequireAuthorizedPublisher(const SignatureChecker& checker, const STACK_OF(X509) * chain);
