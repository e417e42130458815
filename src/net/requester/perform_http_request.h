#pragma once
// One exchange through a sender: request line, the caller's headers, the throttling
// headers of the options, the body (blocks of 4096 bytes), then the response pumped into
// the receiver. Every exception passes through: UnexpectedHTTPResponse, the curl family,
// StopRequest, and the receivers' own (file errors of a download sink).

#include <cstdint>
#include <string_view>

#include "net/curl/http_request_sender.h"
#include "net/http/http_header_map.h"

// The "x-cvn-" throttling headers, in the download protocol's order.
void SendThrottlingHeaders(HTTPRequestReceiver& receiver, const ThrottleSettings& throttle);

void PerformHTTPRequest(HTTPRequestSender& sender, std::string_view method, std::string_view url,
                        DataReader& body, std::uint64_t bodyLength, HTTPResponseReceiver& response,
                        const HTTPRequestOptions& options, const HTTPHeaderMap& headers);
