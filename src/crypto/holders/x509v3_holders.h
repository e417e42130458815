#pragma once
// Holders of decoded certificate and CRL extension values: authority key identifiers and
// lists of general names. Null-safe releases; one thread at a time.

#include <openssl/x509v3.h>

#include "crypto/holders/openssl_holder.h"

using AutoAuthorityKeyId = OpenSSLHolder<AUTHORITY_KEYID, AUTHORITY_KEYID_free>;
using AutoGeneralNames = OpenSSLHolder<GENERAL_NAMES, GENERAL_NAMES_free>;
