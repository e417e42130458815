#pragma once
// FileHashPair: the SHA-256 and SHA-1 digests that the download cache records for a
// file, computed from one read of it. A known SHA-256 or SHA-1 value is copied as it is,
// without being checked against the file, and only the other digest is computed; a
// known value of another algorithm leaves both slots empty. A getter of an empty slot
// throws NoSuchMappedHash. Errors of reading the file propagate from the constructor.

#include <optional>
#include <utility>

#include "crypto/digests/hash_value.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

class NoSuchMappedHash : public DebuggableException {};

class FileHashPair {
public:
    // The known value may be null.
    FileHashPair(const FileLocation& file, const OpenSSLHashValue* known);
    // Both digests already known (computed while the file was written); reads nothing.
    FileHashPair(OpenSSLHashValue sha256, OpenSSLHashValue sha1)
        : sha256_(std::move(sha256)), sha1_(std::move(sha1)) {}

    [[nodiscard]] OpenSSLHashValue GetSHA256() const;
    [[nodiscard]] OpenSSLHashValue GetSHA1() const;

private:
    std::optional<OpenSSLHashValue> sha256_;
    std::optional<OpenSSLHashValue> sha1_;
};
