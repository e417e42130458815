/*
 * Checks the texts, codes and host name flag of curl::Error against tables of inputs. Each table
 * row builds one exception directly, without any transfer, and compares its getters with the row.
 * The easy and multi tables also check that the other family's code stays 0. SCOPED_TRACE names
 * the row, so a failing expectation tells which input broke.
 */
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
    // Texts such as "Timeout was reached" come from curl_easy_strerror, so a libcurl that words
    // them differently fails these rows; those for 8, 10, 12, 16 and 18 come from EasyCodeText
    // itself. 92 lies above the last known code 88, and -3 is printed as 2^32 - 3 = 4294967293.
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
        // The getter keeps the sign that the message loses: -3 stays -3 here.
        EXPECT_EQ(error.GetEasyCode(), c.code);
        EXPECT_EQ(error.GetMultiCode(), 0);
    }
}

// One code stands for a chain that is not trusted and for a name that does not match; only
// the error buffer tells them apart.
TEST(CurlErrorTest, AHostNameMismatchIsToldFromAnUntrustedChain) {
    struct Case {
        const char* name;
        int code;
        std::string_view extra;
        bool mismatch;
    };
    // All rows but the last use code 60, so only their text decides. The last has the words
    // "target host name" under code 6 and must still be false.
    const Case cases[] = {
        {"no alternative name of the certificate", 60,
         "SSL: no alternative certificate subject name matches target host name '127.0.0.1'", true},
        {"a subject name of another host", 60,
         "SSL: certificate subject name 'other.test' does not match target host name 'h.test'",
         true},
        {"OpenSSL's own check of the name", 60, "SSL certificate problem: hostname mismatch", true},
        {"a self-signed certificate", 60, "SSL certificate problem: self-signed certificate",
         false},
        {"an issuer not trusted", 60,
         "SSL certificate problem: unable to get local issuer certificate", false},
        {"no error buffer", 60, "", false},
        {"another code naming a host", 6, "Could not resolve host: target host name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(curl::Error(c.code, c.extra).IsHostNameMismatch(), c.mismatch);
    }
}

TEST(CurlErrorTest, MultiCodeMessages) {
    struct Case {
        int code;
        std::string_view message;
    };
    // -1 is printed as 2^32 - 1 = 4294967295. 7 has no case in MultiCodeText and takes its
    // default.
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
        // The cast picks the constructor for multi codes; a plain int would not convert to
        // CURLMcode.
        curl::Error error(static_cast<CURLMcode>(c.code));
        EXPECT_EQ(error.GetMessageText(), c.message);
        EXPECT_EQ(error.GetMultiCode(), c.code);
        EXPECT_EQ(error.GetEasyCode(), 0);
    }
    EXPECT_NO_THROW(curl::CheckMultiCode(CURLM_OK));
    EXPECT_THROW(curl::CheckMultiCode(CURLM_BAD_HANDLE), curl::Error);
}

}  // namespace
