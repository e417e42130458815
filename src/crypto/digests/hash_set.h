#pragma once
// HashSet: a DataReceiver that digests one stream with several algorithms at once, with
// one owned OpenSSLHashReceiver per NID. A stream longer than kParallelDigestThreshold
// bytes is split between two cores from there on: the calling thread keeps the digests of
// the lower half of the NIDs (and reads the stream), a helper thread takes the upper half
// (the SHA-2 digests, the costlier ones; a single digest goes to the helper alone) in
// blocks. The helper has ended when Finish returns or throws, or when the set is
// destroyed; its failures are thrown from the Receive that follows them or from Finish.
// Throws the receivers' exceptions (NewDigestBIOFailed from Start for a NID outside the
// six known ones) and WindowsPlatform::ThreadError when the helper cannot start. One
// thread at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "crypto/digests/hash_receiver.h"
#include "crypto/digests/parallel_receiver_feed.h"

// Shorter streams do not pay for a thread.
inline constexpr std::uint64_t kParallelDigestThreshold = std::uint64_t(4) << 20;

class HashSet : public DataReceiver {
public:
    // One receiver per NID, with the registry's digest of it (none outside the six).
    HashSet& SetAlgorithms(std::set<int> algorithms);

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override;

    // The receiver of the algorithm, or null; read its value after Finish.
    [[nodiscard]] OpenSSLHashReceiver* FindReceiver(int nid) const;

private:
    void StartParallelFeed();

    std::set<int> algorithms_;
    std::map<int, std::unique_ptr<OpenSSLHashReceiver>> receivers_;
    std::uint64_t received_ = 0;
    // Declared after the receivers, so that the helper is joined before they go.
    std::unique_ptr<ParallelReceiverFeed> parallel_;
};
