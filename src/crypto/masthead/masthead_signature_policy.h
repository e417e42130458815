#pragma once
// MastheadSignaturePolicy: who may sign a masthead of the kinds a read accepts. Configure
// trusts the content authority's built-in roots, forgives certificate validity periods
// and binds the masthead's header record (not owned; it must outlive the policy's use)
// and the kinds; AuthorizeSigner then accepts a verified chain that a chain rule of one of
// the kinds accepts, and throws UnacceptableMastheadType otherwise. One masthead read,
// one thread. Configure throws what reading the built-in certificates throws.

#include <cstdint>

#include "crypto/masthead/masthead_fields.h"
#include "crypto/signatures/signature_policy.h"
#include "foundation/base/debuggable_exception.h"

// Kinds of masthead, as bit flags of the caller's choice.
inline constexpr std::int32_t kEnterpriseSiteMasthead = 1;
// Either flag stands for the deployment's action site.
inline constexpr std::int32_t kActionSiteMastheadFlags = 2 | 4;
inline constexpr std::int32_t kConsumerSiteMasthead = 8;

// No chain rule of the accepted kinds accepted the signer.
class UnacceptableMastheadType : public DebuggableException {};

class MastheadSignaturePolicy : public PKCS7SignaturePolicy {
public:
    SignatureAcceptancePolicy& Configure(const MastheadFields& fields, std::int32_t flags);

protected:
    void AuthorizeSigner(const SignerAuthorization& authorization) override;

private:
    const MastheadFields* fields_ = nullptr;
    std::int32_t flags_ = 0;
};
