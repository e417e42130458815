/*
 * Rebuilds the response head as text from separate status and header events, and hands it to the
 * handler in one piece when the body starts. Header values stream into the head; a content-length
 * value goes through the tee to the number maker as well, and EndHeader reports the result.
 */
#include "net/handlers/http_handler_adapters.h"

#include <string>

#include "foundation/text/ascii_case.h"

void HttpHandlerResponseReceiver::ReceiveStatus(std::int32_t code, std::string_view reasonPhrase) {
    handler_.SetStatusCode(static_cast<std::uint32_t>(code));
    head_.Reset();
    head_.Append("http/1.0 ");
    head_.Append(std::to_string(static_cast<std::uint32_t>(code)));
    head_.Append(" ");
    head_.Append(reasonPhrase);
    head_.Append("\r\n");
}

DataReceiver& HttpHandlerResponseReceiver::StartHeader(std::string_view name) {
    head_.Append(name);
    head_.Append(": ");
    appender_.SetTarget(head_);
    contentLengthHeader_ = EqualIgnoringCase(name, "content-length");
    if (!contentLengthHeader_) return appender_;
    // A repeated content-length field starts from 0 again, so it does not inherit the number of
    // the earlier one.
    contentLength_ = 0;
    return tee_;
}

void HttpHandlerResponseReceiver::EndHeader() {
    head_.Append("\r\n");
    if (contentLengthHeader_) handler_.SetContentLength(contentLength_);
}

DataReceiver& HttpHandlerResponseReceiver::StartBody() {
    head_.Append("\r\n");
    handler_.ReceiveHeaders(head_.view());
    // Runs only if ReceiveHeaders returned normally; a handler that throws there is never told
    // that the headers are done.
    handler_.HeadersDone();
    return body_;
}
