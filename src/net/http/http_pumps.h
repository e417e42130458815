#pragma once
// The pumps between the exchange interfaces: headers into a request receiver, a header
// block into a response receiver, and a whole response from a reader into a receiver.
// Every exception of the receivers and readers passes through and ends the pump.

#include <string_view>

#include "net/http/http_exchange.h"
#include "net/http/http_header_map.h"

// StartHeader, the value as one stream, EndHeader.
void SendHeader(HTTPRequestReceiver& receiver, std::string_view name, std::string_view value);
// Every (name, value) pair in the map's iteration order.
void SendHeaderMap(HTTPRequestReceiver& receiver, const HTTPHeaderMap& headers);
void SendHeadersToResponse(HTTPResponseReceiver& receiver, std::string_view headerBlock);
// Reason, then code, then headers, the body in blocks of 4096 bytes, then Finish.
void ReceiveHTTPResponse(HTTPResponseReader& reader, HTTPResponseReceiver& receiver);
