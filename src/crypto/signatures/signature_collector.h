#pragma once
// SignatureCollector: the side of the MIME walk's signed-content seam for content that is
// read but not checked (the Mendule digests of a gathered site). Every signature part is
// parsed, so that the revocation lists its signatures carry reach the process-wide
// registry, which later checks of the run consult; nothing is digested or verified and
// the signatures themselves are dropped at the next signed body. A signature part whose
// headers do not parse is passed over (on "debug"), since the content it signs reads
// without it; registry failures propagate. One walk at a time, on one thread.

#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signature_maker.h"
#include "data/mime/message_maker.h"
#include "data/multipart/signed_message_splitter.h"

class SignatureCollector : public SignedContentChecker {
public:
    SignatureCollector();
    SignatureCollector(const SignatureCollector&) = delete;
    SignatureCollector& operator=(const SignatureCollector&) = delete;

    DataReceiver& DigestReceiverFor(const ContentTypeReceiver& container) override;
    LineReceiver& SignatureReceiver() override { return signaturePart_; }

private:
    // Parses one signature part until it meets MIME it cannot read.
    class SignaturePart : public LineReceiver {
    public:
        explicit SignaturePart(MessageMaker& messages) : messages_(messages) {}
        using LineReceiver::ReceiveText;
        void Start(StreamOffset offset) override;
        void ReceiveText(const char* begin, const char* end) override;
        void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
        void Finish(StreamOffset offset) override;

    private:
        template <typename Call>
        void Parse(Call call);

        MessageMaker& messages_;
        bool readable_ = true;
    };

    SignatureChecker checker_;
    SignatureMaker signatureMaker_;
    MessageMaker signatureMessages_{signatureMaker_};
    SignaturePart signaturePart_{signatureMessages_};
};
