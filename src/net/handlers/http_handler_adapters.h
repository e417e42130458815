#pragma once
// Adapters that let an HttpHandlerBase stand where a transport expects the general
// interfaces: a response receiver that builds the handler's response head, an
// interruptor, a body receiver and a message receiver for request headers. Each holds
// the handler (or request receiver) by reference, never owns it, lives for one exchange
// and reports nothing of its own: handler exceptions pass through unchanged.

#include <cstdint>
#include <string_view>

#include "data/mime/message_receiver.h"
#include "data/pipeline/data_appenders.h"
#include "data/pipeline/data_tee.h"
#include "data/pipeline/integer_maker.h"
#include "foundation/base/auto_ustring.h"
#include "foundation/progress/interruptor.h"
#include "net/handlers/http_handler.h"
#include "net/http/http_exchange.h"

// Start, Receive and Finish become StartBody, ReceiveBody and FinishBody.
class HttpHandlerDataReceiver : public DataReceiver {
public:
    explicit HttpHandlerDataReceiver(HttpHandlerBase& handler) : handler_(handler) {}

    using DataReceiver::Receive;
    void Start() override { handler_.StartBody(); }
    void Receive(const char* begin, const char* end) override { handler_.ReceiveBody(begin, end); }
    void Finish() override { handler_.FinishBody(); }

private:
    HttpHandlerBase& handler_;
};

// Turns response events into handler calls. The head handed to ReceiveHeaders is
// "http/1.0 {code} {reason}", then "{name}: {value}" per field as received, each line
// ended by CR LF, then an empty line. A content-length value that is not a plain decimal
// number within 64 bits is reported as 0. A new status line starts a new head.
class HttpHandlerResponseReceiver : public HTTPResponseReceiver {
public:
    explicit HttpHandlerResponseReceiver(HttpHandlerBase& handler)
        : handler_(handler), body_(handler) {}

    void ReceiveStatus(std::int32_t code, std::string_view reasonPhrase) override;
    DataReceiver& StartHeader(std::string_view name) override;
    void EndHeader() override;
    DataReceiver& StartBody() override;
    void Finish() override {}

private:
    HttpHandlerBase& handler_;
    AutoUString<UTF8> head_;
    bool contentLengthHeader_ = false;
    std::uint64_t contentLength_ = 0;
    UStringAppender<UTF8> appender_;
    Uint64Maker lengthMaker_{contentLength_};
    DataTee<2> tee_{appender_, lengthMaker_};
    HttpHandlerDataReceiver body_;
};

class HttpHandlerInterruptor : public Interruptor {
public:
    explicit HttpHandlerInterruptor(HttpHandlerBase& handler) : handler_(handler) {}
    void CheckInterrupt() override { handler_.CheckInterrupt(); }

private:
    HttpHandlerBase& handler_;
};

// Lets a handler's AddRequestHeaders write fields into a request being built; a body
// written to it is discarded.
class HttpHandlerHeaderAdapter : public MessageReceiver {
public:
    explicit HttpHandlerHeaderAdapter(HTTPRequestReceiver& request) : request_(request) {}

    void Start(StreamOffset) override {}
    DataReceiver& StartHeader(StreamOffset, std::string_view name) override {
        return request_.StartHeader(name);
    }
    void EndHeader(StreamOffset) override { request_.EndHeader(); }
    LineReceiver& StartBody(StreamOffset) override { return GetIgnoreLineReceiver(); }
    void Finish(StreamOffset) override {}

private:
    HTTPRequestReceiver& request_;
};
