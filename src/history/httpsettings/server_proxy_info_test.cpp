/*
 * Covers the parsing of the proxy option, its failure on bad ports, and the copying of a record.
 * Besides reading the getters, the tests pass records through ApplyProxyInfo, which shows the text
 * that a request would really carry. That text differs from the stored fields: reserved characters
 * in the credentials are escaped and incomplete credentials are left out.
 */
#include "history/httpsettings/server_proxy_info.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/debuggable_exception.h"
#include "net/requester/proxy_settings.h"

namespace {

// The four fields that the option text can set; the others are checked separately for their
// defaults.
struct ProxyFields {
    std::string host;
    std::uint32_t port;
    std::string user;
    std::string password;
};

ProxyFields FieldsOf(const ServerProxyInfo& proxy) {
    return {proxy.GetProxyHost(), proxy.GetProxyPort(), proxy.GetProxyUser(),
            proxy.GetProxyPassword()};
}

// What ApplyProxyInfo makes of the record: the proxy text the sender receives.
std::string ProxyTextOf(const ServerProxyInfo& proxy) {
    HTTPRequestOptions options;
    ApplyProxyInfo(options, proxy);
    return options.proxy;
}

TEST(ParseProxyOptionTest, SplitsCredentialsHostAndPort) {
    struct Case {
        std::string_view value;
        ProxyFields fields;
        // The text after ApplyProxyInfo: a colon inside the password becomes "%3a", an at-sign in
        // the credentials becomes "%40", and an empty host gives an empty text.
        std::string proxyText;
    };
    const Case cases[] = {
        {"proxy.example", {"proxy.example", 80, "", ""}, "proxy.example:80"},
        {"proxy.example:3128", {"proxy.example", 3128, "", ""}, "proxy.example:3128"},
        {"user:secret@10.0.0.1:8080",
         {"10.0.0.1", 8080, "user", "secret"},
         "user:secret@10.0.0.1:8080"},
        // Only the first colon of the credentials separates user and password.
        {"user:se:cr:et@proxy:1", {"proxy", 1, "user", "se:cr:et"}, "user:se%3acr%3aet@proxy:1"},
        // Only the last at-sign ends the credentials.
        {"do@main:p@ss@proxy:2", {"proxy", 2, "do@main", "p@ss"}, "do%40main:p%40ss@proxy:2"},
        // Credentials without a colon give neither user nor password.
        {"user@proxy", {"proxy", 80, "", ""}, "proxy:80"},
        {"", {"", 80, "", ""}, ""},
        // A colon without digits leaves the port at its default.
        {"u:p@proxy:", {"proxy", 80, "u", "p"}, "u:p@proxy:80"},
        // Ports are stored as parsed, even beyond the TCP range.
        {"proxy:4294967295", {"proxy", 4294967295u, "", ""}, "proxy:4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ServerProxyInfo proxy;
        ServerProxyInfo& result = ParseProxyOption(proxy, c.value);
        // Compares addresses: the returned reference must be the record passed in, not a copy.
        EXPECT_EQ(&result, &proxy);
        const ProxyFields fields = FieldsOf(proxy);
        EXPECT_EQ(fields.host, c.fields.host);
        EXPECT_EQ(fields.port, c.fields.port);
        EXPECT_EQ(fields.user, c.fields.user);
        EXPECT_EQ(fields.password, c.fields.password);
        // The option text has no place for these four settings, so they must come out empty or off
        // whatever the value.
        EXPECT_EQ(proxy.GetProxyAuthMethods(), "");
        EXPECT_EQ(proxy.GetProxyExceptionList(), "");
        EXPECT_FALSE(proxy.UseProxySecureTunnel());
        EXPECT_FALSE(proxy.UseProxyForDownstream());
        EXPECT_EQ(ProxyTextOf(proxy), c.proxyText);
    }
}

// Both values have a good host, so a parser that stored the host before converting the port would
// fail the checks at the end.
TEST(ParseProxyOptionTest, BadPortRaisesAndKeepsTheRecord) {
    struct Case {
        std::string_view value;
        std::string_view error;
    };
    // 4294967296 is one more than a 32-bit unsigned number can hold; "80a" starts with digits but
    // does not end with them.
    const Case cases[] = {
        {"proxy:4294967296", "class NumeralTooLarge"},
        {"proxy:80a", "class NotANumeral"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ServerProxyInfo proxy;
        // Fills the record with values that differ from the defaults, so that "unchanged" can be
        // told apart from "reset".
        ParseProxyOption(proxy, "old:pw@before:81");
        try {
            ParseProxyOption(proxy, c.value);
            // Reached only if no exception came; without it, an accepted port would be noticed
            // only through the later checks.
            ADD_FAILURE() << "the port was accepted";
        } catch (const DebuggableException& error) {
            // The exception's text names its class, so this comparison also tells the two errors
            // apart.
            EXPECT_EQ(std::string_view(error.what()), c.error);
        }
        EXPECT_EQ(proxy.GetProxyHost(), "before");
        EXPECT_EQ(proxy.GetProxyPort(), 81u);
        EXPECT_EQ(proxy.GetProxyPassword(), "pw");
    }
}

// The record itself stores one half without complaint; it is ApplyProxyInfo that leaves the
// credentials out unless both are there.
TEST(ServerProxyInfoTest, HalfCredentialsAreNotSent) {
    struct Case {
        std::string_view name;
        std::string_view user;
        std::string_view password;
    };
    const Case cases[] = {{"user without password", "user", ""},
                          {"password without user", "", "secret"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProxyInfo proxy;
        // The empty port text becomes 80, hence "proxy:80" below.
        proxy.Set("proxy", "", c.user, c.password, "", "", ProxyTunnel::Direct,
                  ProxyDownstream::NotUsed);
        EXPECT_EQ(ProxyTextOf(proxy), "proxy:80");
    }
}

TEST(ServerProxyInfoTest, AssignCopiesEveryField) {
    ServerProxyInfo source;
    // Every value here differs from the default, so a field forgotten by Assign would show in the
    // copy.
    source.Set("proxy.corp", "8081", "user", "secret", "localhost,.corp", "ntlm,basic",
               ProxyTunnel::Secure, ProxyDownstream::Used);
    ServerProxyInfo copy;
    EXPECT_EQ(&copy.Assign(source), &copy);
    // Resets the source to an empty host and port 80, which proves that the copy does not depend
    // on it.
    ParseProxyOption(source, "");
    EXPECT_EQ(copy.GetProxyHost(), "proxy.corp");
    EXPECT_EQ(copy.GetProxyPort(), 8081u);
    EXPECT_EQ(copy.GetProxyUser(), "user");
    EXPECT_EQ(copy.GetProxyPassword(), "secret");
    EXPECT_EQ(copy.GetProxyExceptionList(), "localhost,.corp");
    EXPECT_EQ(copy.GetProxyAuthMethods(), "ntlm,basic");
    EXPECT_TRUE(copy.UseProxySecureTunnel());
    EXPECT_TRUE(copy.UseProxyForDownstream());
}

}  // namespace
