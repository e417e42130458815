#pragma once
// DuplicateX509Store: a new store with the source's certificates and CRLs (in order), its
// verification parameters (flags, purpose, trust, depth, time, policies) and its
// verification callbacks. Not copied, because OpenSSL 3 does not show them: the
// source's lookups (files and folders it loads from), its extra data and its cache flag.
// Throws AddToX509_STORE_Failed, SetVerifyParamFailed or NewX509_STORE_Failed.

#include "crypto/holders/store_holders.h"

AutoX509Store DuplicateX509Store(X509_STORE* source);
