/*
 * Compares complete heads byte for byte, so a change in the order, spelling or line ends of the
 * fields fails here as well as a wrong request line. One table covers the routes and the forms of
 * host and port; a separate test covers the length limit.
 */
#include "net/socketclient/request_head.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BuildRequestHeadTest, WritesTheLineAndFieldsForEachRoute) {
    struct Case {
        const char* name;
        RequestHeadInput input;
        std::string head;
    };
    // The proxy rows differ in one point at a time: port 8080 is written into the URI, port 80 is
    // left out for http and 443 for https. The CONNECT row names 443 all the same and is the one
    // with both credentials. In the IPv6 row the brackets must appear in the URI and in Host.
    const Case cases[] = {
        {"direct",
         {"example.test", 8080, "/a?b=1", TransportSecurity::Plain, ProxyUse::Direct},
         "GET /a?b=1 HTTP/1.0\r\nConnection: Keep-Alive\r\nHost: example.test\r\nAccept: */*\r\n"},
        {"proxy, port 8080",
         {"example.test", 8080, "/a", TransportSecurity::Plain, ProxyUse::ThroughProxy},
         "GET http://example.test:8080/a HTTP/1.0\r\nProxy-Connection: Keep-Alive\r\nHost: "
         "example.test\r\nAccept: */*\r\n"},
        {"proxy, default port",
         {"example.test", 80, "/a", TransportSecurity::Plain, ProxyUse::ThroughProxy},
         "GET http://example.test/a HTTP/1.0\r\nProxy-Connection: Keep-Alive\r\nHost: "
         "example.test\r\nAccept: */*\r\n"},
        {"proxy, TLS inside the tunnel",
         {"example.test", 443, "/a", TransportSecurity::TLS, ProxyUse::ThroughProxy},
         "GET https://example.test/a HTTP/1.0\r\nProxy-Connection: Keep-Alive\r\nHost: "
         "example.test\r\nAccept: */*\r\n"},
        {"CONNECT with credentials",
         {"example.test", 443, "/a", TransportSecurity::Plain, ProxyUse::ThroughProxy,
          RequestKind::Connect, "Basic c2VydmVy", "Basic cHJveHk="},
         "CONNECT example.test:443 HTTP/1.0\r\nProxy-Connection: Keep-Alive\r\nHost: "
         "example.test\r\nAccept: */*\r\nAuthorization: Basic c2VydmVy\r\nProxy-Authorization: "
         "Basic cHJveHk=\r\n"},
        {"IPv6 literal in brackets",
         {"fd00::1", 8080, "/", TransportSecurity::Plain, ProxyUse::ThroughProxy},
         "GET http://[fd00::1]:8080/ HTTP/1.0\r\nProxy-Connection: Keep-Alive\r\nHost: "
         "[fd00::1]\r\nAccept: */*\r\n"},
    };
    for (const Case& row : cases) {
        // Names the row in a failure message, since all rows share one assertion.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BuildRequestHead(row.input), row.head);
    }
}

TEST(BuildRequestHeadTest, CutsALongRequestLine) {
    const std::string target = "/" + std::string(10000, 'a');
    // The input only views the target, so the string needs a name that outlives the call. The
    // fields left out keep their defaults: plain, direct, GET.
    const std::string head = BuildRequestHead({"example.test", 80, target});
    const std::size_t lineEnd = head.find("\r\n");
    // Uncut, the line would have 4 + 10,001 + 9 = 10,014 bytes; it is cut to 8,190, and the CR LF
    // fills it up to 8,192.
    EXPECT_EQ(lineEnd + 2, 8192u);
    EXPECT_EQ(head.substr(lineEnd),
              "\r\nConnection: Keep-Alive\r\nHost: example.test\r\nAccept: */*\r\n");
}

}  // namespace
