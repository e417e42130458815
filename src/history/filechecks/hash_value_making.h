#pragma once
// The digest value of a URL record's hash text, for asking the download cache. Pure;
// any thread after InitializeCrypto.

#include <string_view>

#include "crypto/digests/hash_value.h"
#include "model/records/null_or.h"

// Absent when either text is empty. Throws InvalidHexDigit for a byte that is not a
// hexadecimal digit or an odd number of digits, DataOverflow for more than 64 bytes,
// and OpenSSLBadHashValueAlgorithm for an algorithm name the crypto layer does not know.
[[nodiscard]] NullOr<OpenSSLHashValue> MakeHashValue(std::string_view algorithm,
                                                     std::string_view hash);
