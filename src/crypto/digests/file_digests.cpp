/*
 * Streams a file into hash receivers: a local one for a single digest, or those of the caller's
 * set, where the values stay for the caller to read.
 */
#include "crypto/digests/file_digests.h"

#include "crypto/digests/hash_receiver.h"
#include "crypto/streaming/file_streaming.h"

OpenSSLHashValue HashFile(const FileLocation& file, const EVP_MD* digest,
                          std::uint64_t startOffset) {
    OpenSSLHashReceiver receiver;
    receiver.SetDigest(digest);
    // The number of bytes sent is dropped; the digest must be set before this call and read after
    // it.
    static_cast<void>(SendFileToReceiver(file, receiver, startOffset));
    return receiver.GetHashValue();
}

std::uint64_t HashFileWithAlgorithms(const FileLocation& file, const std::set<int>& algorithms,
                                     HashSet& hashes) {
    return SendFileToReceiver(file, hashes.SetAlgorithms(algorithms));
}
