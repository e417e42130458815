#include "net/requester/proxy_settings.h"

#include <gtest/gtest.h>

namespace {

class FixedProxy : public ProxyInfo {
public:
    std::string host, user, password, methods, exceptions;
    std::uint32_t port = 8080;
    bool tunnel = true;

    std::string GetProxyHost() const override { return host; }
    std::string GetProxyUser() const override { return user; }
    std::string GetProxyPassword() const override { return password; }
    std::uint32_t GetProxyPort() const override { return port; }
    std::string GetProxyAuthMethods() const override { return methods; }
    std::string GetProxyExceptionList() const override { return exceptions; }
    bool UseProxyForDownstream() const override { return false; }
    bool UseProxySecureTunnel() const override { return tunnel; }
};

TEST(ApplyProxyInfoTest, ProxyTextTable) {
    struct Case {
        std::string_view name;
        std::string user;
        std::string password;
        std::string proxy;
    };
    const Case cases[] = {
        {"credentials escaped", "dom ain\\us:er", "p@ss:w/rd~",
         "dom%20ain%5cus%3aer:p%40ss%3aw%2frd~@proxy.example:8080"},
        {"empty password", "user", "", "proxy.example:8080"},
        {"empty user", "", "secret", "proxy.example:8080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedProxy proxy;
        proxy.host = "proxy.example";
        proxy.user = c.user;
        proxy.password = c.password;
        proxy.methods = "NTLM, Basic";
        proxy.exceptions = "localhost,.corp";
        HTTPRequestOptions options;
        ApplyProxyInfo(options, proxy);
        EXPECT_EQ(options.proxy, c.proxy);
        EXPECT_TRUE(options.proxyTunnel);
        EXPECT_EQ(options.proxyAuthentication, "NTLM, Basic");
        EXPECT_EQ(options.noProxy, "localhost,.corp");
    }
}

TEST(ApplyProxyInfoTest, NoHostLeavesTheOptionsAlone) {
    FixedProxy proxy;
    proxy.user = "u";
    proxy.password = "p";
    HTTPRequestOptions options;
    options.proxy = "before:1";
    ApplyProxyInfo(options, proxy);
    EXPECT_EQ(options.proxy, "before:1");
    EXPECT_FALSE(options.proxyTunnel);
    EXPECT_EQ(options.noProxy, "");
}

}  // namespace
