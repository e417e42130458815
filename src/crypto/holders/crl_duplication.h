#pragma once
// An independent copy of a certificate revocation list, owned by the caller.

#include <openssl/x509.h>

#include "crypto/holders/crl_holders.h"

// Empty for null; DuplicateX509_CRL_Failed.
AutoX509CRL DuplicateX509_CRL(X509_CRL* crl);
