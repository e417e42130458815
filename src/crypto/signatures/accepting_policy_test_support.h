#pragma once
// Test support for signature checks: a policy that authorizes every signer, for tests of
// what is checked before and after the signer's authorization.

#include "crypto/signatures/signature_policy.h"

namespace signatures_testing {

class AcceptingPolicy : public PKCS7SignaturePolicy {
protected:
    void AuthorizeSigner(const SignerAuthorization&) override {}
};

}  // namespace signatures_testing
