#pragma once
// MessagePartMaker walks a tree of nested MIME messages (digests of messages, related
// or signed bodies, message/rfc822 bodies) for a MessagePartReceiver. It reads each
// message's Content-Type, asks the receiver whether to split the body, and feeds a body
// to be split through a splitter from the receiver's MessageSplitterFactory, whose
// nested messages come back into the same maker. The receiver, factories and splitters
// are not owned. Depth is limited only by memory. One stream at a time.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "data/mime/content_type.h"
#include "data/mime/message_receiver.h"
#include "data/pipeline/data_tee.h"

// Makes the LineReceiver into which a container's body is fed and whose nested messages
// reach the downstream. Splitters are released in the reverse order of their making.
class MessageSplitterFactory {
public:
    virtual LineReceiver& MakeSplitter(MessageReceiver& downstream,
                                       const ContentTypeReceiver& container) = 0;
    virtual void ReleaseSplitter(LineReceiver& splitter) = 0;
    virtual ~MessageSplitterFactory() = default;
};

// Sees each message as Start, its fields, and either StartBody ... Finish or, when
// StartContainer answers true, the nested messages and EndContainer.
class MessagePartReceiver {
public:
    virtual ~MessagePartReceiver() = default;
    virtual void Start(StreamOffset offset) = 0;
    virtual DataReceiver& StartHeader(StreamOffset offset, std::string_view name) = 0;
    virtual void EndHeader(StreamOffset offset) = 0;
    // The body of a message that is not split.
    virtual LineReceiver& StartBody(StreamOffset offset) = 0;
    // A message that was not split ends.
    virtual void Finish(StreamOffset offset) = 0;
    // True when the body of a message with this content-type code is to be split.
    virtual bool StartContainer(StreamOffset offset, ContentTypeCode code) = 0;
    virtual void EndContainer(StreamOffset offset, ContentTypeCode code) = 0;
    virtual MessageSplitterFactory& SplitterFactoryFor(ContentTypeCode code) = 0;
    // The code of a message without Content-Type inside a container of the parent code.
    virtual ContentTypeCode DefaultPartType(ContentTypeCode parent) = 0;
};

class MessagePartMaker : public MessageReceiver {
public:
    MessagePartMaker() = default;
    MessagePartMaker(const MessagePartMaker&) = delete;
    MessagePartMaker& operator=(const MessagePartMaker&) = delete;

    void SetReceiver(MessagePartReceiver& receiver) { receiver_ = &receiver; }

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset offset) override;
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset offset) override;

private:
    MessagePartReceiver* receiver_ = nullptr;
    ContentTypeReceiver contentType_;
    StructuredFieldMaker contentTypeFields_{contentType_};
    std::optional<DataTee<2>> contentTypeTee_;
    // The outermost message's parent is taken to be message/rfc822.
    ContentTypeCode currentCode_ = ContentTypeCodes::kMessageRFC822;
    std::vector<ContentTypeCode> parentCodes_;
    std::vector<std::pair<MessageSplitterFactory*, LineReceiver*>> splitters_;
    bool nextEndsSplit_ = false;
};
