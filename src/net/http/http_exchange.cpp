/*
 * Gives the exchange interfaces their default behaviour: each default that must return a receiver
 * returns the ignoring one, so a sender can write headers and bodies without checking whether
 * anybody wants them. The 200-only receiver adds a status check that throws.
 */
#include "net/http/http_exchange.h"

#include "foundation/pipeline/pipeline_operations.h"
#include "net/http/unexpected_http_response.h"

void HTTPRequestReceiver::StartRequest(std::string_view, std::string_view) {}

DataReceiver& HTTPRequestReceiver::StartHeader(std::string_view) { return GetIgnoreDataReceiver(); }

DataReceiver& HTTPRequestReceiver::StartBody(std::uint64_t) { return GetIgnoreDataReceiver(); }

DataReceiver& HTTPRequestReceiver::StartSizedBody(std::uint64_t, std::string_view) {
    return GetIgnoreDataReceiver();
}

DataReceiver& HTTPResponseReceiver::StartHeader(std::string_view) {
    return GetIgnoreDataReceiver();
}

DataReceiver& HTTPResponseReceiver::StartBody() { return GetIgnoreDataReceiver(); }

// Starts on the ignoring receiver so that StartBody can dereference the pointer even if
// SetBodyReceiver is never called.
HTTP200ResponseReceiver::HTTP200ResponseReceiver() : body_(&GetIgnoreDataReceiver()) {}

void HTTP200ResponseReceiver::ReceiveStatus(std::int32_t code, std::string_view reasonPhrase) {
    if (code != 200) throw UnexpectedHTTPResponse(code, reasonPhrase);
}
