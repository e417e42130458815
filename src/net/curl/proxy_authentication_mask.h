#pragma once
// The libcurl proxy-authentication mask of a comma-separated method list ("NTLM, Basic"
// is 9). Pieces are trimmed of blanks and compared ignoring case; unknown ones are
// ignored; an empty list allows every method but "digest_ie". In FIPS mode the digest
// methods are removed. A list that leaves no method is a requirement failure (logged,
// RequirementFailure thrown). Pure; any thread.

#include <string_view>

#include "crypto/startup/crypto_library_path.h"

[[nodiscard]] long ProxyAuthenticationMask(std::string_view methods, CryptoMode mode);
