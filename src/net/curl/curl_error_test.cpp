#include "net/curl/curl_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CurlErrorTest, EasyCodeMessages) {
    struct Case {
        int code;
        std::string_view extra;
        std::string_view message;
    };
    const Case cases[] = {
        {28, "", "HTTP Error 28: Timeout was reached"},
        {6, "Could not resolve host: nowhere",
         "HTTP Error 6: Couldn't resolve host name: Could not resolve host: nowhere"},
        {18, "",
         "HTTP Error 18: An unknown error occurred while transferring data from the server"},
        {8, "", "HTTP Error 8: Unknown error"},
        {10, "", "HTTP Error 10: Unknown error"},
        {12, "", "HTTP Error 12: Unknown error"},
        {16, "", "HTTP Error 16: Unknown error"},
        {92, "", "HTTP Error 92: Unknown error"},
        {-3, "", "HTTP Error 4294967293: Unknown error"},
        {0, "", "HTTP Error 0: No error"},
        {7, "", "HTTP Error 7: Couldn't connect to server"},
        {22, "", "HTTP Error 22: HTTP response code said error"},
        {23, "", "HTTP Error 23: Failed writing received data to disk/application"},
        {42, "", "HTTP Error 42: Operation was aborted by an application callback"},
        {56, "", "HTTP Error 56: Failure when receiving data from the peer"},
        {77, "", "HTTP Error 77: Problem with the SSL CA cert (path? access rights?)"},
        // A buffer that is not well-formed UTF-8 still gives a well-formed message.
        {35, "bad \xff byte", "HTTP Error 35: SSL connect error: bad \xef\xbf\xbd byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        curl::Error error(c.code, c.extra);
        EXPECT_EQ(error.GetMessageText(), c.message);
        EXPECT_EQ(error.GetEasyCode(), c.code);
        EXPECT_EQ(error.GetMultiCode(), 0);
    }
}

TEST(CurlErrorTest, MultiCodeMessages) {
    struct Case {
        int code;
        std::string_view message;
    };
    const Case cases[] = {
        {-1, "HTTP Error 4294967295: Please call curl_multi_perform() soon"},
        {1, "HTTP Error 1: Invalid multi handle"},
        {2, "HTTP Error 2: Invalid easy handle"},
        {3, "HTTP Error 3: Out of memory"},
        {4, "HTTP Error 4: Internal error"},
        {5, "HTTP Error 5: Invalid socket argument"},
        {6, "HTTP Error 6: Unknown option"},
        {7, "HTTP Error 7: Unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        curl::Error error(static_cast<CURLMcode>(c.code));
        EXPECT_EQ(error.GetMessageText(), c.message);
        EXPECT_EQ(error.GetMultiCode(), c.code);
        EXPECT_EQ(error.GetEasyCode(), 0);
    }
    EXPECT_NO_THROW(curl::CheckMultiCode(CURLM_OK));
    EXPECT_THROW(curl::CheckMultiCode(CURLM_BAD_HANDLE), curl::Error);
}

}  // namespace
