/*
 * Each signed body of a walk passes through one shared digest chain and checker: DigestReceiverFor
 * resets both, the content streams through the digests, and the end of the signature part verifies
 * and authorises.
 */
#include "crypto/signatures/signed_content_verifier.h"

#include <utility>

#include "crypto/signatures/signature_errors.h"

SignedContentVerifier::SignedContentVerifier(SignatureChecker& checker,
                                             SignatureAcceptancePolicy& policy)
    : checker_(checker), policy_(policy) {
    signatureMaker_.Connect(checker);
}

DataReceiver& SignedContentVerifier::DigestReceiverFor(const ContentTypeReceiver& container) {
    if (bodySeen_) checker_.RequireAuthorizedSignature();
    bodySeen_ = true;
    checker_.Clear();
    digests_.SetAlgorithms(container.GetMicalgSet());
    return digests_;
}

void SignedContentVerifier::RequireAuthorizedSignature() {
    // The walk ends here: a later walk starts without a previous body.
    if (!std::exchange(bodySeen_, false)) throw NoVerifiedSignature();
    // The flag is already false here, so a throw from the checker still leaves the verifier ready
    // for another walk.
    checker_.RequireAuthorizedSignature();
}

void SignedContentVerifier::SignaturePart::Finish(StreamOffset offset) {
    owner_.signatureMessages_.Finish(offset);
    owner_.checker_.VerifyAll(owner_.digests_);
    owner_.checker_.Authorize(owner_.policy_);
}
