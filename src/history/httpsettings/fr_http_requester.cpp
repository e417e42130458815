/*
 * Brackets the base class's exchange with two debug lines and leaves the sending itself to that
 * base class.
 */
#include "history/httpsettings/fr_http_requester.h"

#include <string_view>

#include "foundation/log/log_line.h"

namespace {

void WriteDebugLine(std::string_view text) {
    if (IsLogChannelEnabled("debug")) LogLine("debug") << text;
}

}  // namespace

void FRHTTPRequester::Request(const HTTPExchange& exchange) {
    WriteDebugLine(">>FRHTTPRequester");
    OwnedSenderHTTPRequester::Request(exchange);
    WriteDebugLine("<<FRHTTPRequester");
}
