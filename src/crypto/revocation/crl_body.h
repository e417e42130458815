#pragma once
// The body of a revocation list (its TBSCertList: issuer, dates, revoked entries and
// extensions) held as a CRL, so that OpenSSL's CRL getters read it. The wrapper's
// signature is empty: a body never verifies. Any thread.

#include <openssl/x509.h>

#include <cstddef>

#include "crypto/holders/crl_holders.h"

// The CRL around exactly these DER bytes of a TBSCertList; empty when they are anything
// else (also with bytes after the body). OpenSSL's reasons are not left queued.
AutoX509CRL WrapCRLBody(const unsigned char* der, std::size_t size);
