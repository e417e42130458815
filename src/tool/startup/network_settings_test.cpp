#include "tool/startup/network_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(ProxyFormat, AcceptsHostPortAndCredentials) {
    struct Case {
        const char* proxy;
        bool valid;
        const char* shown;
    };
    const Case cases[] = {
        {"proxy.example", true, "proxy.example"},
        {"proxy.example:8080", true, "proxy.example:8080"},
        {"user:secret@proxy.example:3128", true, "proxy.example:3128"},
        {"user:p@ss@proxy:1", true, "proxy:1"},
        {"user:secret@proxy:port", false, "proxy:port"},
        {"user@proxy", false, "proxy"},
        {"proxy:80:81", false, "proxy:80:81"},
        {":8080", false, ":8080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxy);
        EXPECT_EQ(MatchesProxyFormat(c.proxy), c.valid);
        EXPECT_EQ(ProxyTextWithoutCredentials(c.proxy), c.shown);
    }
}

}  // namespace
