#pragma once
// The interfaces of one HTTP exchange. A sender is an HTTPRequestReceiver (request line,
// headers, then exactly one body, then Finish) and an HTTPResponseReader (each call may
// drive the transfer until its answer is known); the response is pushed into an
// HTTPResponseReceiver (status, headers, body, Finish). Receiver defaults accept and
// ignore. HTTPExchange is passed by value; the caller owns everything it points to.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"

class HTTPHeaderMap;
struct HTTPRequestOptions;

class HTTPRequestReceiver {
public:
    virtual ~HTTPRequestReceiver() = default;
    // The method text must stay alive until the exchange ends.
    virtual void StartRequest(std::string_view method, std::string_view url);
    // The header's value is written into the returned receiver, then EndHeader follows.
    virtual DataReceiver& StartHeader(std::string_view name);
    virtual void EndHeader() {}
    virtual DataReceiver& StartBody(std::uint64_t length);
    virtual DataReceiver& StartSizedBody(std::uint64_t length, std::string_view contentType);
    virtual void Finish() {}
};

class HTTPResponseReader {
public:
    virtual std::uint32_t GetStatusCode() = 0;
    virtual std::string_view GetReasonPhrase() = 0;
    // The header lines after the status line, each with its line end, as received.
    virtual std::string_view GetHeaders() = 0;
    virtual DataReader& GetBody() = 0;

protected:
    ~HTTPResponseReader() = default;
};

class HTTPResponseReceiver {
public:
    virtual ~HTTPResponseReceiver() = default;
    virtual void ReceiveStatus(std::int32_t /*code*/, std::string_view /*reasonPhrase*/) {}
    virtual DataReceiver& StartHeader(std::string_view name);
    virtual void EndHeader() {}
    virtual DataReceiver& StartBody();
    virtual void Finish() {}
};

// Accepts only status 200 (anything else throws UnexpectedHTTPResponse before the body is
// read) and writes the body into the receiver set by the user (not owned).
class HTTP200ResponseReceiver : public HTTPResponseReceiver {
public:
    HTTP200ResponseReceiver();
    explicit HTTP200ResponseReceiver(DataReceiver& body) : body_(&body) {}
    void SetBodyReceiver(DataReceiver& body) { body_ = &body; }

    void ReceiveStatus(std::int32_t code, std::string_view reasonPhrase) override;
    DataReceiver& StartBody() override { return *body_; }

private:
    DataReceiver* body_;
};

struct HTTPExchange {
    std::string_view method;
    std::string url;
    HTTPResponseReceiver* response;
    DataReader* body;  // the process-wide empty reader when there is none
    std::uint64_t bodyLength;
    const HTTPHeaderMap* headers;  // an empty map for none
    const HTTPRequestOptions* options;
};
