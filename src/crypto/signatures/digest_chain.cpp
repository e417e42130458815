/*
 * Hashes one stream under several digests at once: Start rebuilds the BIO chain from the filtered
 * algorithm set, and Receive writes to its head.
 */
#include "crypto/signatures/digest_chain.h"

#include "crypto/digests/digest_registry.h"

void DigestChain::SetAlgorithms(std::set<int> algorithms) {
    algorithms_.clear();
    for (const int nid : algorithms) {
        if (GetDigestForNID(nid)) algorithms_.insert(nid);
    }
    chain_.reset();
}

void DigestChain::Start() {
    chain_.reset();
    if (algorithms_.empty()) return;
    for (const int nid : algorithms_) {
        AppendToBIOChain(chain_, NewDigestBIO(GetDigestForNID(nid)));
    }
    // Digest BIOs are filters and need a next BIO to write into; the null sink discards the bytes.
    AppendToBIOChain(chain_, NewBIO(BIO_s_null()));
}

void DigestChain::Receive(const char* begin, const char* end) {
    if (chain_) WriteToBIO(chain_.get(), begin, end);
}
