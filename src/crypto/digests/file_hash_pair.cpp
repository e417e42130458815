/*
 * Fills two optional digest slots, either by copying the known value and hashing the file for the
 * other one, or by a single pass over the file that feeds a HashSet with both algorithms. The
 * getters share one helper that turns an empty slot into an exception.
 */
#include "crypto/digests/file_hash_pair.h"

#include <openssl/obj_mac.h>

#include "crypto/digests/digest_registry.h"
#include "crypto/digests/file_digests.h"

namespace {

OpenSSLHashValue Held(const std::optional<OpenSSLHashValue>& slot) {
    if (!slot) throw NoSuchMappedHash();
    return *slot;
}

}  // namespace

FileHashPair::FileHashPair(const FileLocation& file, const OpenSSLHashValue* known) {
    // A null, empty or algorithm-less value counts as unknown and takes the path below. Testing
    // HasAlgorithm first also keeps GetAlgorithmNID from throwing.
    if (known && !known->IsEmpty() && known->HasAlgorithm()) {
        switch (known->GetAlgorithmNID()) {
            case NID_sha256:
                sha256_ = *known;
                sha1_ = HashFile(file, GetSHA1Digest());
                break;
            case NID_sha1:
                sha256_ = HashFile(file, GetSHA256Digest());
                sha1_ = *known;
                break;
            default:
                break;
        }
        return;
    }
    HashSet hashes;
    static_cast<void>(HashFileWithAlgorithms(file, {NID_sha1, NID_sha256}, hashes));
    sha256_ = hashes.FindReceiver(NID_sha256)->GetHashValue();
    sha1_ = hashes.FindReceiver(NID_sha1)->GetHashValue();
}

OpenSSLHashValue FileHashPair::GetSHA256() const { return Held(sha256_); }

OpenSSLHashValue FileHashPair::GetSHA1() const { return Held(sha1_); }
