/*
 * Turns the events of a parsed header block into map entries or response headers. A map entry is
 * added only at EndHeader, when its value is complete in value_, while HeadersToResponse forwards
 * each header event at once.
 */
#include "net/http/http_header_parsers.h"

#include "net/http/http_exchange.h"
#include "net/http/http_header_map.h"

DataReceiver& HTTPHeadersParser::StartHeader(StreamOffset, std::string_view name) {
    name_.assign(name);
    return valueReceiver_;
}

void HTTPHeadersParser::EndHeader(StreamOffset) { map_.Add(name_, value_); }

LineReceiver& HTTPHeadersParser::StartBody(StreamOffset) { return GetIgnoreLineReceiver(); }

DataReceiver& HeadersToResponse::StartHeader(StreamOffset, std::string_view name) {
    return response_.StartHeader(name);
}

void HeadersToResponse::EndHeader(StreamOffset) { response_.EndHeader(); }

LineReceiver& HeadersToResponse::StartBody(StreamOffset) { return GetIgnoreLineReceiver(); }
