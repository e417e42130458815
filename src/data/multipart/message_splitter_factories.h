#pragma once
// The splitter factories of the MIME toolkit. DigestSplitterFactory parses every part
// of a multipart body (split at the container's boundary) as a message;
// RFC822SplitterFactory parses a whole body as one message. Each keeps the objects it
// made until they are released, most recent first.

#include <memory>
#include <vector>

#include "data/mime/message_maker.h"
#include "data/mime/message_part_maker.h"
#include "data/multipart/multipart_splitter.h"

class DigestSplitterFactory : public MessageSplitterFactory {
public:
    LineReceiver& MakeSplitter(MessageReceiver& downstream,
                               const ContentTypeReceiver& container) override;
    // Releases the most recently made splitter; any other is left alone.
    void ReleaseSplitter(LineReceiver& splitter) override;

private:
    std::vector<std::unique_ptr<MessageMaker>> messages_;
    std::vector<std::unique_ptr<MultipartSplitter>> splitters_;
};

class RFC822SplitterFactory : public MessageSplitterFactory {
public:
    LineReceiver& MakeSplitter(MessageReceiver& downstream,
                               const ContentTypeReceiver& container) override;
    void ReleaseSplitter(LineReceiver& splitter) override;

private:
    std::vector<std::unique_ptr<MessageMaker>> messages_;
};
