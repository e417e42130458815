#pragma once
// Positions of a verified chain ordered from the signer (first) to the trust anchor
// (last): the root, the registrar or authority under it, and the publisher certificate
// under that. A position before the start, or a null chain, gives null. The certificates
// are borrowed from the chain. Nothing throws; any thread.

#include <openssl/x509.h>

[[nodiscard]] X509* GetLastCertificate(const STACK_OF(X509) * chain);
[[nodiscard]] X509* GetSecondToLastCertificate(const STACK_OF(X509) * chain);
[[nodiscard]] X509* GetThirdToLastCertificate(const STACK_OF(X509) * chain);
