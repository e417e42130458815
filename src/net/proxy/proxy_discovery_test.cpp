#include "net/proxy/proxy_discovery.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/log_capture.h"
#include "testing/scoped_environment.h"

namespace {

using testing_support::LogCapture;
using testing_support::ScopedEnvironment;

// Clears every proxy variable of both cases for one test, then sets the given ones.
using Variables = std::vector<std::pair<const char*, const char*>>;

class ScopedProxyVariables {
public:
    explicit ScopedProxyVariables(const Variables& values) {
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                                 "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"}) {
            const char* value = nullptr;
            for (const auto& [setName, setValue] : values) {
                if (std::string(setName) == name) value = setValue;
            }
            scopes_.emplace_back(std::make_unique<ScopedEnvironment>(name, value));
        }
    }

private:
    std::vector<std::unique_ptr<ScopedEnvironment>> scopes_;
};

ProxyConfiguration Manual(const char* proxyList, const char* bypassList) {
    ProxyConfiguration configuration;
    configuration.proxyList = proxyList;
    configuration.bypassList = bypassList;
    return configuration;
}

TEST(ProxyEnvironment, BecomesTheWindowsListForms) {
    struct Case {
        const char* name;
        Variables variables;
        const char* proxyList;
        const char* bypassList;
    };
    const Case cases[] = {
        {"https with no_proxy",
         {{"https_proxy", "http://h:3128"}, {"no_proxy", ".corp"}},
         "https=h:3128",
         "corp;*.corp"},
        {"all three, path dropped",
         {{"http_proxy", "http://a:1/"}, {"https_proxy", "b:2"}, {"all_proxy", "HTTP://c:3/x"}},
         "http=a:1;https=b:2;c:3",
         ""},
        {"upper case names",
         {{"HTTP_PROXY", "u:80"}, {"NO_PROXY", "localhost, 10.0.0.1 ,*"}},
         "http=u:80",
         "localhost;*.localhost;10.0.0.1;*"},
        {"lower case wins", {{"http_proxy", "low:1"}, {"HTTP_PROXY", "up:2"}}, "http=low:1", ""},
        {"other proxy scheme stays", {{"all_proxy", "socks5://s:1080/"}}, "socks5://s:1080", ""},
        {"credentials stay",
         {{"https_proxy", "http://user:pw@h:3128"}},
         "https=user:pw@h:3128",
         ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScopedProxyVariables environment(row.variables);
        ProxyConfiguration configuration = ReadProxyEnvironment();
        EXPECT_FALSE(configuration.autoDetect);
        EXPECT_EQ(configuration.proxyList, row.proxyList);
        EXPECT_EQ(configuration.bypassList, row.bypassList);
    }
}

TEST(DiscoverProxy, UsesTheEnvironmentsProxyUnlessBypassed) {
    ScopedProxyVariables environment(
        Variables{{"https_proxy", "http://h:3128"}, {"no_proxy", ".corp"}});
    struct Case {
        const char* url;
        const char* proxy;
    };
    const Case cases[] = {
        {"https://a.b/file", "h:3128"},
        {"https://x.corp/file", ""},
        {"https://corp/file", ""},
        {"http://a.b/file", ""},
        {"", "h:3128"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(DiscoverProxy(row.url, "Ferrio"), row.proxy);
    }
}

TEST(DiscoverProxy, ManualListsAsTheSystemKeepsThem) {
    const ProxyConfiguration plain = Manual("proxy:8080", "");
    const ProxyConfiguration bySchemes = Manual("http=h1:80;https=h2:443", "");
    const ProxyConfiguration local = Manual("proxy:8080", "<local>");
    struct Case {
        const char* name;
        const ProxyConfiguration& configuration;
        const char* url;
        const char* proxy;
    };
    const Case cases[] = {
        {"plain http", plain, "http://a.b/", "proxy:8080"},
        {"plain https", plain, "https://a.b/", "proxy:8080"},
        {"by scheme http", bySchemes, "http://a.b/", "h1:80"},
        {"by scheme https", bySchemes, "https://a.b/", "h2:443"},
        {"by scheme ftp", bySchemes, "ftp://a.b/", ""},
        {"no URL takes http first", bySchemes, "", "h1:80"},
        {"local bypassed", local, "http://intranet/", ""},
        {"local dotted", local, "http://a.b/", "proxy:8080"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DiscoverProxyWith(row.configuration, row.url), row.proxy);
    }
}

TEST(DiscoverProxy, AutomaticDiscoveryLogsItsFailureAndGoesDirect) {
    LogCapture capture({"debug"});
    ScopedProxyVariables environment(Variables{{"no_proxy", "localhost"}});
    ASSERT_TRUE(ReadProxyEnvironment().autoDetect) << "no proxy variable asks for discovery";
    EXPECT_EQ(DiscoverProxy("http://a.b/", "Ferrio"), "");
    ProxyConfiguration script;
    script.autoConfigURL = "http://wpad/wpad.dat";
    EXPECT_EQ(DiscoverProxyWith(script, ""), "");
    std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line,
                  "debug: Failed to get winhttp proxy: Windows Error 0x2f94: Automatic proxy "
                  "discovery is not available on this system.");
    }
}

TEST(DiscoverProxy, NoLogLineCarriesTheProxyPassword) {
    LogCapture capture({"debug", "critical"});
    {
        ScopedProxyVariables environment(Variables{{"https_proxy", "http://user:s3cret@h:3128"}});
        EXPECT_EQ(DiscoverProxy("https://a.b/", "Ferrio"), "user:s3cret@h:3128");
        EXPECT_EQ(DiscoverProxy("", "Ferrio"), "user:s3cret@h:3128");
    }
    {
        ScopedProxyVariables environment(Variables{{"no_proxy", "s3cret.corp"}});
        EXPECT_EQ(DiscoverProxy("https://a.b/", "Ferrio"), "");
    }
    for (const std::string& line : capture.Lines()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
}

}  // namespace
