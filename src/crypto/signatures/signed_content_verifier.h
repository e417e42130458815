#pragma once
// SignedContentVerifier: the crypto side of the MIME walk's signed-content seam, so that a
// walk verifies each multipart/signed body as it streams by: its signed part is digested
// with the micalg algorithms, and each signature part is parsed into the checker, which
// then verifies and authorises (with the policy) the body's signers. The checker and the
// policy are not owned and must outlive the verifier; one walk at a time, on one thread.

#include "crypto/signatures/digest_chain.h"
#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signature_maker.h"
#include "data/mime/message_maker.h"
#include "data/multipart/signed_message_splitter.h"

class SignedContentVerifier : public SignedContentChecker {
public:
    SignedContentVerifier(SignatureChecker& checker, SignatureAcceptancePolicy& policy);
    SignedContentVerifier(const SignedContentVerifier&) = delete;
    SignedContentVerifier& operator=(const SignedContentVerifier&) = delete;

    // A walk may hold several signed bodies: the next one throws the previous one's refusal
    // (as RequireAuthorizedSignature does) before it clears the checker, so that no body is
    // passed over unchecked.
    DataReceiver& DigestReceiverFor(const ContentTypeReceiver& container) override;
    LineReceiver& SignatureReceiver() override { return signaturePart_; }

    // Called after the walk; it also ends the walk. Returns when the last signed body has
    // an authorised signer; throws NoVerifiedSignature when the walk met no signed body or
    // no signer verified, else NoAuthorizedSignature with the reason of the last rejection.
    void RequireAuthorizedSignature();

private:
    // Parses one signature part and checks the body's signatures when it ends.
    class SignaturePart : public LineReceiver {
    public:
        explicit SignaturePart(SignedContentVerifier& owner) : owner_(owner) {}
        using LineReceiver::ReceiveText;
        void Start(StreamOffset offset) override { owner_.signatureMessages_.Start(offset); }
        void ReceiveText(const char* begin, const char* end) override {
            owner_.signatureMessages_.ReceiveText(begin, end);
        }
        void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override {
            owner_.signatureMessages_.ReceiveLineBreak(begin, end);
        }
        void Finish(StreamOffset offset) override;

    private:
        SignedContentVerifier& owner_;
    };

    SignatureChecker& checker_;
    SignatureAcceptancePolicy& policy_;
    DigestChain digests_;
    SignatureMaker signatureMaker_;
    MessageMaker signatureMessages_{signatureMaker_};
    SignaturePart signaturePart_{*this};
    bool bodySeen_ = false;
};
