/*
 * Drives a recording handler through the sender against a loopback server. One test follows a
 * successful GET from the URL and agent header to the handler's events, and the other provokes two
 * exceptions and checks both the type that arrives and the untouched flag.
 */
#include "net/moniker/urlmon_handler_driver.h"

#include <gtest/gtest.h>

#include "net/handlers/recording_http_handler.h"
#include "net/moniker/urlmon_error.h"
#include "testing/loopback_content_server.h"

namespace {

using testing_support::LoopbackContentServer;

TEST(URLMonHandlerDriverTest, CarriesOutTheHandlersGet) {
    LoopbackContentServer server;
    server.ServeBytes("/file", "hello", {.extraHeaders = {{"X-Served", "yes"}}});
    RecordingHttpHandler handler(server.Url("/file?v=2"), "Ferrio-Agent");
    // Starts as Failed so that None afterwards can only have come from the call.
    RequestFailure failure = RequestFailure::Failed;

    RequestWithURLMoniker(handler, failure);

    EXPECT_EQ(failure, RequestFailure::None);
    const std::vector<testing_support::RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/file?v=2");
    EXPECT_EQ(testing_support::FindField(requests[0].headers, "User-Agent"), "Ferrio-Agent");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(handler.StatusCode(), 200u);
    // The server is given "X-Served", but the head is searched for the name in lower case, the
    // form in which it must reach the handler.
    EXPECT_NE(handler.head.find("x-served: yes\r\n"), std::string::npos) << handler.head;
    EXPECT_EQ(handler.body, "hello");
    EXPECT_NE(handler.Events().find("start"), std::string::npos) << handler.Events();
    // "finish" has six letters, so this compares the very end of the event text: nothing may
    // follow the finish event.
    EXPECT_EQ(handler.Events().substr(handler.Events().size() - 6), "finish") << handler.Events();
}

TEST(URLMonHandlerDriverTest, ExceptionsPassThroughAndLeaveTheFailureFlag) {
    LoopbackContentServer server;
    server.ServeStall("/stall", 1'000'000, 100);
    struct Case {
        const char* name;
        std::string url;
        std::function<void(RecordingHttpHandler&)> prepare;
        std::function<void(const std::exception_ptr&)> expect;
    };
    const Case cases[] = {
        {"a stop request from the handler", server.Url("/stall"),
         [](RecordingHttpHandler& handler) { handler.StopAfterChecks(5); },
         [](const std::exception_ptr& caught) {
             // Rethrowing inside EXPECT_THROW lets each row name its own exception type.
             EXPECT_THROW(std::rethrow_exception(caught), StopRequest);
         }},
        {"a URL the sender refuses", "file:///etc/passwd", [](RecordingHttpHandler&) {},
         [](const std::exception_ptr& caught) {
             // The file scheme is refused in StartRequest, so this row ends before any exchange
             // begins.
             EXPECT_THROW(std::rethrow_exception(caught), URLMonUnsupportedProtocol);
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingHttpHandler handler(row.url, "");
        row.prepare(handler);
        RequestFailure failure = RequestFailure::Failed;
        std::exception_ptr caught;
        try {
            RequestWithURLMoniker(handler, failure);
        } catch (...) {
            caught = std::current_exception();
        }
        // This must be an ASSERT: the row's check rethrows the pointer, and rethrowing a null
        // exception_ptr is undefined.
        ASSERT_TRUE(caught);
        row.expect(caught);
        EXPECT_EQ(failure, RequestFailure::Failed);
    }
}

}  // namespace
