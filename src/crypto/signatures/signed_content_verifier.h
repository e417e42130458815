#pragma once
// SignedContentVerifier: the crypto side of the MIME walk's signed-content seam
// (data/multipart/signed_message_splitter.h), so that a walk verifies multipart/signed
// bodies as they stream by. A body's signed part is digested with the algorithms its
// micalg names; each signature part is parsed into the checker, which then verifies its
// signatures and authorises the verified signers with the policy. A walk may hold several
// signed bodies: the next one throws the previous one's refusal before it clears the
// checker, so no body is passed over unchecked. After the walk the owner calls
// RequireAuthorizedSignature, which judges the last body and ends the walk. The checker and the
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

    // Throws the previous body's refusal (as RequireAuthorizedSignature does).
    DataReceiver& DigestReceiverFor(const ContentTypeReceiver& container) override;
    LineReceiver& SignatureReceiver() override { return signaturePart_; }

    // Returns when the last signed body has an authorised signer; throws
    // NoVerifiedSignature when the walk met no signed body or no signer verified, else
    // NoAuthorizedSignature with the reason of the last rejection.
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
