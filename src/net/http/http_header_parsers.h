#pragma once
// The message receivers that a header block (through a LineMaker and a HeaderMaker)
// feeds: HTTPHeadersParser adds each field to a header map, HeadersToResponse hands each
// field to a response receiver. Both hold their target by reference (it must outlive
// them), ignore the body, and belong to one thread.

#include <string>

#include "data/mime/message_receiver.h"
#include "data/pipeline/data_appenders.h"

class HTTPHeaderMap;
class HTTPResponseReceiver;

class HTTPHeadersParser : public MessageReceiver {
public:
    explicit HTTPHeadersParser(HTTPHeaderMap& map) : map_(map) {}

    void Start(StreamOffset) override {}
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset offset) override;
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset) override {}

private:
    HTTPHeaderMap& map_;
    std::string name_;
    std::string value_;
    StringReceiver valueReceiver_{value_};
};

class HeadersToResponse : public MessageReceiver {
public:
    explicit HeadersToResponse(HTTPResponseReceiver& response) : response_(response) {}

    void Start(StreamOffset) override {}
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset offset) override;
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset) override {}

private:
    HTTPResponseReceiver& response_;
};
