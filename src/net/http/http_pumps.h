#pragma once
// The pumps between the exchange interfaces: headers into a request receiver, a header
// block into a response receiver, and a whole response from a reader into a receiver.
// Every exception of the receivers and readers passes through and ends the pump.

#include <cstddef>
#include <string_view>

#include "net/http/http_exchange.h"
#include "net/http/http_header_map.h"

// StartHeader, the value as one stream, EndHeader.
void SendHeader(HTTPRequestReceiver& receiver, std::string_view name, std::string_view value);
// Every (name, value) pair in the map's iteration order.
void SendHeaderMap(HTTPRequestReceiver& receiver, const HTTPHeaderMap& headers);
void SendHeadersToResponse(HTTPResponseReceiver& receiver, std::string_view headerBlock);
// Bodies of many megabytes pass in large blocks: the client fills each straight from the
// socket, and a file sink that gathers blocks of this size passes each on as it is.
inline constexpr std::size_t kResponseBlockSize = 256 * 1024;

// Reason, then code, then headers, the body in blocks of kResponseBlockSize bytes (the
// last shorter), then Finish.
void ReceiveHTTPResponse(HTTPResponseReader& reader, HTTPResponseReceiver& receiver);
