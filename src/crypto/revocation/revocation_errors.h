#pragma once
// The outcomes of a revocation check that refuse a certificate chain. Both keep their
// types when they cross threads through the exception transport.

#include "foundation/base/debuggable_exception.h"

// A revocation list that the chain's issuer signed lists a certificate of the chain.
class CertificateRevoked : public DebuggableException {};
// A list that the chain's issuer signed cannot be used (a critical extension this system
// does not understand), so whether the certificate is revoked is not known.
class RevocationStatusUnknown : public DebuggableException {};

// Registers both with the exception transport, once per process.
void MakeRevocationErrorsTransportable();
