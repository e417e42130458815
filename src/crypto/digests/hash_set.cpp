/*
 * Fans one stream out to a map of receivers, directly at first and, once the byte count passes the
 * threshold, through a ParallelReceiverFeed that borrows the same receivers. Their Start and
 * Finish are called here on the calling thread, so the digests run on across the switch.
 */
#include "crypto/digests/hash_set.h"

#include <utility>
#include <vector>

#include "crypto/digests/digest_registry.h"

HashSet& HashSet::SetAlgorithms(std::set<int> algorithms) {
    algorithms_ = std::move(algorithms);
    // Pointers handed out earlier by FindReceiver end here.
    receivers_.clear();
    for (int nid : algorithms_) {
        const EVP_MD* digest = GetDigestForNID(nid);
        auto receiver = std::make_unique<OpenSSLHashReceiver>();
        receiver->SetDigest(digest);
        receivers_[nid] = std::move(receiver);
    }
    return *this;
}

void HashSet::Start() {
    // Ends the helper of an abandoned stream before its receivers are started again.
    parallel_.reset();
    received_ = 0;
    for (auto& [nid, receiver] : receivers_) receiver->Start();
}

void HashSet::Receive(const char* begin, const char* end) {
    if (begin >= end || receivers_.empty()) return;
    if (!parallel_) {
        received_ += static_cast<std::uint64_t>(end - begin);
        // Exactly 4194304 bytes stay on this thread. The chunk that goes beyond is passed whole to
        // the new feed, and counting stops there.
        if (received_ <= kParallelDigestThreshold) {
            for (auto& [nid, receiver] : receivers_) receiver->Receive(begin, end);
            return;
        }
        StartParallelFeed();
    }
    parallel_->Receive(begin, end);
}

void HashSet::Finish() {
    if (parallel_) {
        // The helper's receivers return to this thread once it has been joined.
        std::unique_ptr<ParallelReceiverFeed> feed = std::move(parallel_);
        feed->Finish();
    }
    for (auto& [nid, receiver] : receivers_) receiver->Finish();
}

OpenSSLHashReceiver* HashSet::FindReceiver(int nid) const {
    const auto found = receivers_.find(nid);
    return found == receivers_.end() ? nullptr : found->second.get();
}

void HashSet::StartParallelFeed() {
    std::vector<DataReceiver*> callerGroup;
    std::vector<DataReceiver*> helperGroup;
    // Rounds down over ascending NIDs: {64, 672} gives 1, so 64 stays here and 672 goes to the
    // helper; a single NID gives 0.
    const std::size_t callerCount = receivers_.size() / 2;
    for (auto& [nid, receiver] : receivers_) {
        (callerGroup.size() < callerCount ? callerGroup : helperGroup).push_back(receiver.get());
    }
    parallel_ =
        std::make_unique<ParallelReceiverFeed>(std::move(callerGroup), std::move(helperGroup));
}
