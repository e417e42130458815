/*
 * Stores what one exchange reports about itself and supplies the URL and user agent for the
 * request. Reset must run before each exchange, or the status and length of the previous one
 * remain readable.
 */
#include "net/handlers/http_handler.h"

#include "data/mime/message_receiver.h"

HttpHandlerBase::~HttpHandlerBase() = default;

void HttpHandler::Reset(std::string_view url, std::string_view userAgent) {
    url_.Assign(url);
    userAgent_.Assign(userAgent);
    statusCode_ = 0;
    contentLength_ = 0;
    // A reported length may itself be 0, so this flag is what tells "no length given" from "length
    // 0".
    contentLengthKnown_ = false;
    headersDone_ = false;
}

AutoUString<UTF8>& HttpHandler::GetURL(AutoUString<UTF8>& url) {
    url = url_;
    return url;
}

void HttpHandler::AddRequestHeaders(MessageReceiver& headers) {
    if (!userAgent_.IsEmpty()) WriteHeaderFieldAt(headers, 0, "User-Agent", userAgent_.view(), 0);
}

void HttpHandler::SetContentLength(std::uint64_t length) {
    contentLength_ = length;
    contentLengthKnown_ = true;
}
