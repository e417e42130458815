/*
 * Copies certificate chains by building a new AutoX509Stack from each raw stack.
 */
#include "crypto/masthead/signer_chains.h"

SignerChains::SignerChains(const std::vector<AutoX509Stack>& chains) {
    chains_.reserve(chains.size());
    for (const AutoX509Stack& chain : chains) chains_.emplace_back(chain.get());
}

SignerChains::SignerChains(const SignerChains& other) : SignerChains(other.chains_) {}

SignerChains& SignerChains::operator=(const SignerChains& other) {
    // The copy is complete before the assignment, so a throw while copying leaves this object
    // unchanged.
    if (this != &other) *this = SignerChains(other);
    return *this;
}
