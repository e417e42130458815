/*
 * Drives one HTTP exchange in a fixed order over a sender and turns the throttle settings into
 * request headers. The sender is first the target of the request line, headers and body, and then
 * the source from which the response is read.
 */
#include "net/requester/perform_http_request.h"

#include <string>

#include "foundation/pipeline/pipeline_operations.h"
#include "net/http/http_pumps.h"

void SendThrottlingHeaders(HTTPRequestReceiver& receiver, const ThrottleSettings& throttle) {
    // Only zero means no rate: a negative one is sent as it is, for example "-5". The group is
    // sent only along with a rate.
    if (throttle.bytesPerSecond != 0) {
        SendHeader(receiver, "x-cvn-download-bytespersecond",
                   std::to_string(throttle.bytesPerSecond));
        if (!throttle.throttleGroup.empty())
            SendHeader(receiver, "x-cvn-download-throttlegroup", throttle.throttleGroup);
    }
    // Independent of the rate above, so the dynamic headers can go out alone.
    if (throttle.dynamic) {
        SendHeader(receiver, "x-cvn-dynamic-enabled", "1");
        SendHeader(receiver, "x-cvn-dynamic-maxbytespersecond",
                   std::to_string(throttle.dynamicMaxBytesPerSecond));
        SendHeader(receiver, "x-cvn-dynamic-minbytespersecond",
                   std::to_string(throttle.dynamicMinBytesPerSecond));
        SendHeader(receiver, "x-cvn-dynamic-percentage",
                   std::to_string(static_cast<unsigned>(throttle.dynamicPercentage)));
    }
}

void PerformHTTPRequest(HTTPRequestSender& sender, std::string_view method, std::string_view url,
                        DataReader& body, std::uint64_t bodyLength, HTTPResponseReceiver& response,
                        const HTTPRequestOptions& options, const HTTPHeaderMap& headers) {
    sender.StartRequest(method, url);
    SendHeaderMap(sender, headers);
    SendThrottlingHeaders(sender, options.throttle);
    // The length is announced before the first body byte, and Finish has to wait until the last
    // one has been pumped.
    PumpReaderToReceiver(body, sender.StartBody(bodyLength));
    sender.Finish();
    ReceiveHTTPResponse(sender, response);
}
