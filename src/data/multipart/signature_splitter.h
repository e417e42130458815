#pragma once
// Per-part receivers for the MultipartSplitter of a multipart/signed body, whose first
// part is the signed content and whose later parts are the signature.
// SignatureRemover passes the first part on and drops the rest. SignatureSplitter also
// sends the first part's canonical bytes (its text, CR LF for each break inside it) to
// a digest receiver, and every later part, event by event, to a signature receiver.
// Receivers are not owned. Both record the first part's offsets.

#include "data/mime/line_receiver.h"
#include "foundation/pipeline/byte_pipeline.h"

class SignatureRemover : public LineReceiver {
public:
    explicit SignatureRemover(LineReceiver& content) : content_(&content) {}

    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override;
    void ReceiveText(const char* begin, const char* end) override;
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
    void Finish(StreamOffset offset) override;

    StreamOffset ContentBegin() const { return contentBegin_; }
    StreamOffset ContentEnd() const { return contentEnd_; }

private:
    enum class Stage { BeforeContent, InContent, AfterContent };

    LineReceiver* content_;
    Stage stage_ = Stage::BeforeContent;
    StreamOffset contentBegin_ = 0;
    StreamOffset contentEnd_ = 0;
};

class SignatureSplitter : public LineReceiver {
public:
    SignatureSplitter();
    SignatureSplitter(LineReceiver& content, DataReceiver& digest, LineReceiver& signature) {
        Init(content, digest, signature);
    }
    // Connects the receivers and starts again with the signed part.
    void Init(LineReceiver& content, DataReceiver& digest, LineReceiver& signature);

    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override;
    void ReceiveText(const char* begin, const char* end) override;
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
    void Finish(StreamOffset offset) override;

    StreamOffset ContentBegin() const { return contentBegin_; }
    StreamOffset ContentEnd() const { return contentEnd_; }

private:
    LineReceiver* content_;
    DataReceiver* digest_;
    LineReceiver* signature_;
    bool inSignedPart_ = false;
    bool signedPartDone_ = false;
    StreamOffset contentBegin_ = 0;
    StreamOffset contentEnd_ = 0;
};
