/*
 * Drives real exchanges against a loopback server and compares the complete debug output with the
 * expected lines. One table covers success, a refused status and a cut connection, with the
 * channel on or off. Each case builds its own log capture, receiver and requester, so neither
 * lines nor body bytes carry over to the next.
 */
#include "history/httpsettings/fr_http_requester.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "data/readers/data_readers.h"
#include "net/curl/curl_error.h"
#include "net/http/http_header_map.h"
#include "net/http/unexpected_http_response.h"
#include "testing/log_capture.h"
#include "testing/loopback_content_server.h"
#include "testing/pipeline_doubles.h"

namespace {

enum class DebugChannel { Disabled, Enabled };

TEST(FRHTTPRequesterTest, DebugLinesMarkTheStartAndOnlyASuccessfulEnd) {
    testing_support::LoopbackContentServer server;
    server.ServeBytes("/ok", "payload");
    // The status is 404 although a body is served, so it is the 200-only receiver that turns this
    // exchange into an exception.
    server.ServeBytes("/missing", "gone", {.status = 404});
    server.ServeCloseEarly("/cut", 50'000, 10'000);
    const std::string opening = "debug: >>FRHTTPRequester";
    const std::string closing = "debug: <<FRHTTPRequester";
    struct Case {
        std::string_view name;
        DebugChannel debug;
        std::string path;
        const std::type_info* error;  // null: the exchange succeeds
        // The whole expected log, in order; empty when "debug" is disabled.
        std::vector<std::string> lines;
        std::string body;
    };
    const Case cases[] = {
        {"disabled, success", DebugChannel::Disabled, "/ok", nullptr, {}, "payload"},
        {"disabled, failure",
         DebugChannel::Disabled,
         "/missing",
         &typeid(UnexpectedHTTPResponse),
         {},
         ""},
        {"enabled, success", DebugChannel::Enabled, "/ok", nullptr, {opening, closing}, "payload"},
        {"enabled, refused status",
         DebugChannel::Enabled,
         "/missing",
         &typeid(UnexpectedHTTPResponse),
         {opening},
         ""},
        {"enabled, connection cut",
         DebugChannel::Enabled,
         "/cut",
         &typeid(curl::Error),
         {opening},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With "debug" disabled another channel runs, so the writer thread is alive.
        testing_support::LogCapture capture(
            {c.debug == DebugChannel::Enabled ? "debug" : "critical"});
        testing_support::RecordingReceiver body;
        HTTP200ResponseReceiver response(body);
        const HTTPHeaderMap headers;
        const HTTPRequestOptions options;
        FRHTTPRequester requester(options);
        const HTTPExchange exchange{.method = "GET",
                                    .url = server.Url(c.path),
                                    .response = &response,
                                    .body = &GetEmptyDataReader(),
                                    .bodyLength = 0,
                                    .headers = &headers,
                                    .options = &options};
        // Stays null when Request returns normally.
        const std::type_info* raised = nullptr;
        try {
            requester.Request(exchange);
        } catch (const std::exception& error) {
            // The reference is to a polymorphic type, so typeid gives the class actually thrown.
            // Type information lives as long as the program, so the pointer stays valid after the
            // handler ends.
            raised = &typeid(error);
        }
        EXPECT_EQ(raised ? raised->name() : "none", c.error ? c.error->name() : "none");
        // Comparing the full list also catches a closing line after a failure, a repeated line or
        // two lines in the wrong order.
        EXPECT_EQ(capture.Lines(), c.lines);
        // For failures the table's empty body is just a filler and is not compared.
        if (!c.error) {
            EXPECT_EQ(body.bytes, c.body);
        }
    }
}

}  // namespace
