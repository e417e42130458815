#pragma once
// The seam through which the crypto layer checks multipart/signed bodies while the
// MIME toolkit walks them. SignedMessageSplitterFactory splits such a body: its first
// part is parsed as a nested message and, at the same time, its canonical bytes go to
// the checker's digest receiver; the later parts' lines go to the checker's signature
// receiver. The checker is not owned and must outlive the splitters made with it.

#include <memory>
#include <vector>

#include "data/mime/content_type.h"
#include "data/mime/message_maker.h"
#include "data/mime/message_part_maker.h"
#include "data/multipart/multipart_splitter.h"
#include "data/multipart/signature_splitter.h"

class SignedContentChecker {
public:
    virtual ~SignedContentChecker() = default;
    // Receives the signed part's bytes (CR LF for each line break inside it) as one
    // stream; the container names the algorithms (its micalg set) and the protocol.
    virtual DataReceiver& DigestReceiverFor(const ContentTypeReceiver& container) = 0;
    // Receives the lines of each signature part, each part its own Start ... Finish.
    virtual LineReceiver& SignatureReceiver() = 0;
};

class SignedMessageSplitterFactory : public MessageSplitterFactory {
public:
    explicit SignedMessageSplitterFactory(SignedContentChecker& checker) : checker_(checker) {}

    LineReceiver& MakeSplitter(MessageReceiver& downstream,
                               const ContentTypeReceiver& container) override;
    // Releases the most recently made splitter; any other is left alone.
    void ReleaseSplitter(LineReceiver& splitter) override;

private:
    // The objects behind one signed body.
    struct Splitting {
        explicit Splitting(MessageReceiver& downstream) : content(downstream) {}
        MessageMaker content;
        SignatureSplitter signature;
        MultipartSplitter parts;
    };

    SignedContentChecker& checker_;
    std::vector<std::unique_ptr<Splitting>> splittings_;
};
