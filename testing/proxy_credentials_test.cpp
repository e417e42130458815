/*
 * Table tests for the two pure parsers the proxy applies to each request: DecodeBasicCredentials
 * for the login and ParseProxyTarget for the destination. Each row runs under a SCOPED_TRACE, so
 * that a failure names its input.
 */
#include "testing/proxy_credentials.h"

#include <gtest/gtest.h>

#include "testing/proxy_target.h"

namespace testing_support::testing_internal {
namespace {

TEST(ProxyCredentialsTest, BasicValuesDecode) {
    struct Case {
        const char* value;
        ProxyCredentials credentials;
    };
    // Besides the plain form, these rows cover scheme case, extra spaces, both padding lengths,
    // and an empty user or password, which still decode because only the colon is required.
    const Case cases[] = {
        {"Basic dXNlcjpwYXNz", {"user", "pass"}}, {"basic   dXNlcjpwYXNz ", {"user", "pass"}},
        {"Basic dTpwOnc=", {"u", "p:w"}},  // the user ends at the first colon
        {"Basic OnNlY3JldA==", {"", "secret"}},   {"Basic dXNlcjo=", {"user", ""}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.value);
        // The optional is compared with a plain value, so a failed decode is a reported mismatch
        // and not a dereference of nothing.
        EXPECT_EQ(DecodeBasicCredentials(row.value), row.credentials);
    }
}

TEST(ProxyCredentialsTest, AnythingElseGivesNothing) {
    // The last row ends in 'N', value 13 or 001101. Its group of three characters holds 18 bits
    // for two bytes, and the two left over are 01, not 00.
    for (const char* value : {
             "", "Basic", "Bearer dXNlcjpwYXNz",
             "NTLM TlRMTVNTUAABAAAAB4IIogAAAAAAAAAAAAAAAAAAAAAGAbEdAAAADw==",
             "Basic dXNlcnBhc3M=",   // no colon
             "Basic dXNlcjpwYXN",    // not a whole group
             "Basic dXNl=jpwYXNz",   // padding inside
             "Basic dXNlcjpwYXNz!",  // outside the alphabet
             "Basic dXNlcjpwYXN=",   // spare bits set before the padding
         }) {
        SCOPED_TRACE(value);
        EXPECT_EQ(DecodeBasicCredentials(value), std::nullopt);
    }
}

TEST(ProxyTargetTest, TargetsParse) {
    struct Case {
        const char* method;
        const char* target;
        std::optional<ProxyTarget> parsed;
    };
    // CONNECT rows expect an empty originForm, the others at least "/". Port 70000 fails because
    // it does not fit 16 bits.
    const Case cases[] = {
        {"CONNECT", "127.0.0.1:8443", ProxyTarget{TargetHost::Loopback, 8443, ""}},
        {"CONNECT", "LocalHost:443", ProxyTarget{TargetHost::Loopback, 443, ""}},
        {"CONNECT", "example.com:443", ProxyTarget{TargetHost::Elsewhere, 443, ""}},
        {"GET", "http://127.0.0.1:8080/a/b?c=d",
         ProxyTarget{TargetHost::Loopback, 8080, "/a/b?c=d"}},
        {"POST", "HTTP://localhost/x", ProxyTarget{TargetHost::Loopback, 80, "/x"}},
        {"GET", "http://127.0.0.1:81", ProxyTarget{TargetHost::Loopback, 81, "/"}},
        {"GET", "http://127.0.0.1:81?q", ProxyTarget{TargetHost::Loopback, 81, "/?q"}},
        {"GET", "http://10.0.0.1/", ProxyTarget{TargetHost::Elsewhere, 80, "/"}},
        {"CONNECT", "127.0.0.1", std::nullopt},
        {"CONNECT", "127.0.0.1:0", std::nullopt},
        {"CONNECT", "127.0.0.1:70000", std::nullopt},
        {"GET", "/relative", std::nullopt},
        {"GET", "https://127.0.0.1/", std::nullopt},
        {"GET", "http://:80/", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.method) + " " + row.target);
        const std::optional<ProxyTarget> parsed = ParseProxyTarget(row.method, row.target);
        // ASSERT ends the test on a mismatch, so past the next line both optionals are known to
        // hold a value.
        ASSERT_EQ(parsed.has_value(), row.parsed.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->host, row.parsed->host);
        EXPECT_EQ(parsed->port, row.parsed->port);
        EXPECT_EQ(parsed->originForm, row.parsed->originForm);
    }
}

}  // namespace
}  // namespace testing_support::testing_internal
