#pragma once
// The verified certificate chains of a masthead's authorised signers, each from the
// signer's certificate to the trust anchor, in the order the signers were authorised.
// Copyable: a copy holds new references to the same certificates. One thread at a time.

#include <vector>

#include "crypto/holders/certificate_stack.h"

class SignerChains {
public:
    SignerChains() = default;
    explicit SignerChains(const std::vector<AutoX509Stack>& chains);
    SignerChains(const SignerChains& other);
    SignerChains& operator=(const SignerChains& other);
    SignerChains(SignerChains&&) = default;
    SignerChains& operator=(SignerChains&&) = default;

    [[nodiscard]] const std::vector<AutoX509Stack>& Chains() const noexcept { return chains_; }
    [[nodiscard]] bool IsEmpty() const noexcept { return chains_.empty(); }

private:
    std::vector<AutoX509Stack> chains_;
};
