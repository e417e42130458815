/*
 * Checks how content routes read a request and plan a response by calling them directly, with no
 * server or socket. Two tables cover the reading side, gzip acceptance and the path of a target;
 * another covers how the client's wish and the route's own behaviour settle the connection's end.
 * Each row runs under a trace, so a failure shows its case and the later rows still run.
 */
#include "testing/content_routes.h"

#include <gtest/gtest.h>

#include "testing/content_session.h"

namespace testing_support::testing_internal {
namespace {

// Naming gzip is not enough, since a quality of 0 or 0.000 refuses it, while x-gzip and * count as
// gzip. The last row has br in one field and gzip in the next, so a search that stops at the first
// Accept-Encoding field fails here.
TEST(ContentRoutesTest, AcceptEncodingDecidesGzip) {
    struct Case {
        const char* name;
        HeaderFields headers;
        bool accepted;
    };
    const Case cases[] = {
        {"no field", {{"Accept", "*/*"}}, false},
        {"gzip alone", {{"Accept-Encoding", "gzip"}}, true},
        {"name and coding in any case", {{"accept-encoding", "GZip"}}, true},
        {"among others, with a quality", {{"Accept-Encoding", "deflate, gzip;q=0.5, br"}}, true},
        {"old name", {{"Accept-Encoding", "x-gzip"}}, true},
        {"any coding", {{"Accept-Encoding", "*"}}, true},
        {"refused by quality 0", {{"Accept-Encoding", "gzip;q=0"}}, false},
        {"refused by quality 0.000", {{"Accept-Encoding", "deflate, gzip ; q=0.000"}}, false},
        {"other codings only", {{"Accept-Encoding", "identity, deflate"}}, false},
        {"in a second field", {{"Accept-Encoding", "br"}, {"Accept-Encoding", "gzip"}}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AcceptsGzip(row.headers), row.accepted);
    }
}

TEST(ContentRoutesTest, RoutesMatchThePathOfAnyTargetForm) {
    struct Case {
        const char* target;
        const char* path;
    };
    const Case cases[] = {
        {"/files/a.cab", "/files/a.cab"},
        {"/files/a.cab?x=1#top", "/files/a.cab"},
        {"http://127.0.0.1:8080/files/a.cab?x=1", "/files/a.cab"},
        {"http://127.0.0.1:8080", "/"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.target);
        EXPECT_EQ(TargetPath(row.target), row.path);
    }
}

TEST(ContentRoutesTest, ShortBodyRoutesRefuseToSendTheWholeBody) {
    // The number of bytes to send must be below the body size: 10 of 10 is the first refused
    // value, and 11 lies beyond it.
    EXPECT_THROW((void)StallRoute(10, 10, {}), std::invalid_argument);
    EXPECT_THROW((void)CloseEarlyRoute(10, 11, {}), std::invalid_argument);
}

TEST(ContentRoutesTest, TheConnectionEndsWhenTheClientAsksOrTheRouteHoldsIt) {
    struct Case {
        const char* name;
        Route route;
        ConnectionEnd requested;
        ConnectionEnd end;
        bool saysClose;
    };
    const ResponseOptions recording{.afterHead = ClientBytesAfterHead::Record};
    // A route that holds the connection wins over the client's wish: the stall row asks for Close
    // and still gets WaitForClientClose. The head announces the close for either end except
    // NextRequest.
    const Case cases[] = {
        {"keep-alive", BytesRoute("x", {}), ConnectionEnd::NextRequest, ConnectionEnd::NextRequest,
         false},
        {"client closes", BytesRoute("x", {}), ConnectionEnd::Close, ConnectionEnd::Close, true},
        {"recording holds it", BytesRoute("x", recording), ConnectionEnd::NextRequest,
         ConnectionEnd::WaitForClientClose, true},
        {"stall holds it", StallRoute(10, 2, {}), ConnectionEnd::Close,
         ConnectionEnd::WaitForClientClose, true},
        {"early close", CloseEarlyRoute(10, 2, {}), ConnectionEnd::NextRequest,
         ConnectionEnd::Close, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const PlannedResponse response = row.route(RecordedRequest{}, row.requested);
        EXPECT_EQ(response.end, row.end);
        // The line breaks on both sides make the search match a whole header line, not a piece of
        // another field.
        EXPECT_EQ(response.head.find("\r\nConnection: close\r\n") != std::string::npos,
                  row.saysClose);
    }
}

}  // namespace
}  // namespace testing_support::testing_internal
