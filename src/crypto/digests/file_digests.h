#pragma once
// The digests of a file, read once in 4096-byte chunks however many digests are wanted.
// Errors of the file streaming (FileIOError subclasses naming the file) and of the
// receivers propagate.

#include <openssl/evp.h>

#include <cstdint>
#include <set>

#include "crypto/digests/hash_set.h"
#include "crypto/digests/hash_value.h"
#include "foundation/files/file_location.h"

// The digest of the file's bytes from the offset to the end.
[[nodiscard]] OpenSSLHashValue HashFile(const FileLocation& file, const EVP_MD* digest,
                                        std::uint64_t startOffset = 0);

// Gives the fresh set the algorithms and feeds it the whole file; returns the number of
// bytes sent. The values are read from the set's receivers afterwards.
std::uint64_t HashFileWithAlgorithms(const FileLocation& file, const std::set<int>& algorithms,
                                     HashSet& hashes);
