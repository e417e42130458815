/*
 * Runs the route over a table of requests for one ten-byte body and compares the complete head,
 * the body and the connection end. The route is called directly, without a server or a socket, so
 * a row checks the planned response and not its transmission.
 */
#include "testing/range_route.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support::testing_internal {
namespace {

TEST(RangeRouteTest, AnswersTheRequestedRange) {
    struct Case {
        const char* name;
        HeaderFields headers;
        RangeRouteOptions options;
        // The status after "HTTP/1.1 " and the fields after the content type, as literals: a
        // row that built a string made g++ 12 at -O3 doubt that its options were initialised.
        const char* status;
        // Runs through the empty line that ends the head, so a stray, missing or reordered field
        // fails the row.
        const char* fields;
        const char* body;
        // Only the row that cuts the body overrides this, since the call below asks to keep the
        // connection open.
        ConnectionEnd end = ConnectionEnd::NextRequest;
    };
    // Offsets run from 0 to 9, so a full range ends at 9 and 10 is the first start that cannot be
    // met. The row with a lower-case "range" covers the case-insensitive lookup.
    const Case cases[] = {
        {"no range", {}, {}, "200 OK", "Content-Length: 10\r\n\r\n", "0123456789"},
        {"from the start",
         {{"range", "bytes=0-"}},
         {},
         "206 Partial Content",
         "Content-Length: 10\r\nContent-Range: bytes 0-9/10\r\n\r\n",
         "0123456789"},
        {"from the middle",
         {{"Range", "bytes=7-"}},
         {},
         "206 Partial Content",
         "Content-Length: 3\r\nContent-Range: bytes 7-9/10\r\n\r\n",
         "789"},
        {"past the end",
         {{"Range", "bytes=10-"}},
         {},
         "416 Range Not Satisfiable",
         "Content-Length: 0\r\nContent-Range: bytes */10\r\n\r\n",
         ""},
        {"another form of range is ignored",
         {{"Range", "bytes=2-5"}},
         {},
         "200 OK",
         "Content-Length: 10\r\n\r\n",
         "0123456789"},
        {"ranges ignored",
         {{"Range", "bytes=7-"}},
         {.ranges = RangeRequests::Ignore},
         "200 OK",
         "Content-Length: 10\r\n\r\n",
         "0123456789"},
        {"false content range",
         {{"Range", "bytes=7-"}},
         {.contentRange = "bytes 7-8/10"},
         "206 Partial Content",
         "Content-Length: 3\r\nContent-Range: bytes 7-8/10\r\n\r\n",
         "789"},
        {"cut after four bytes",
         {{"Range", "bytes=2-"}},
         {.cutAfter = 4},
         "206 Partial Content",
         "Content-Length: 8\r\nContent-Range: bytes 2-9/10\r\nConnection: close\r\n\r\n",
         "2345",
         ConnectionEnd::Close},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const RecordedRequest request{.method = "GET", .target = "/f", .headers = row.headers};
        const PlannedResponse response =
            RangeRoute("0123456789", row.options)(request, ConnectionEnd::NextRequest);
        EXPECT_EQ(response.head, std::string("HTTP/1.1 ") + row.status +
                                     "\r\nContent-Type: application/octet-stream\r\n" + row.fields);
        // Stops the test on a null pointer, which the next line would dereference; the 416 row
        // expects an empty string, not an absent one.
        ASSERT_TRUE(response.body);
        EXPECT_EQ(*response.body, row.body);
        // The bytes come from the body string in these rows, so no generated size may be set.
        EXPECT_EQ(response.generatedSize, 0u);
        EXPECT_EQ(response.end, row.end);
    }
}

}  // namespace
}  // namespace testing_support::testing_internal
