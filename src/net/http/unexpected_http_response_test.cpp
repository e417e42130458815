/*
 * Checks that a huge reason is cut in the message but stays whole in the exception.
 */
#include "net/http/unexpected_http_response.h"

#include <gtest/gtest.h>

#include <string>

TEST(UnexpectedHTTPResponseTest, AServersHugeReasonIsQuotedCutAndKeptWholeForTheCatcher) {
    const std::string reason(100000, 'r');
    const UnexpectedHTTPResponse answer(503, reason);
    // The message quotes 256 of the 100000 bytes and then gives the full length.
    EXPECT_EQ(answer.GetMessageText(),
              "Unexpected HTTP response: 503 " + std::string(256, 'r') + "... (100000 bytes)");
    EXPECT_EQ(answer.GetReasonPhrase(), reason);
    EXPECT_EQ(UnexpectedHTTPResponse(404, "Not Found").GetMessageText(),
              "Unexpected HTTP response: 404 Not Found");
}
