/*
 * Checks the choice between proxy and direct connection row by row. "localhost" still takes the
 * proxy, while "..LocalMachine" goes direct despite its capitals. The last row leaves the proxy
 * host empty: the port alone, 3128 throughout, does not make a proxy.
 */
#include "net/socketclient/socket_exchange.h"

#include <gtest/gtest.h>

namespace {

TEST(UsesProxyForTest, ThisMachineGoesDirectEvenWithAProxy) {
    struct Case {
        const char* host;
        const char* proxyHost;
        bool usesProxy;
    };
    const Case cases[] = {
        {"example.test", "proxy.test", true},    {"localhost", "proxy.test", true},
        {"127.0.0.1", "proxy.test", false},      {"::1", "proxy.test", false},
        {"..LocalMachine", "proxy.test", false}, {"example.test", "", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.host) + " via '" + row.proxyHost + "'");
        HttpConnectionSettings settings;
        settings.proxyHost.Assign(row.proxyHost);
        settings.proxyPort = 3128;
        EXPECT_EQ(UsesProxyFor(settings, row.host), row.usesProxy);
    }
}

}  // namespace
