/*
 * Checks which proxy source wins and what the record takes over from the relay. The table test
 * feeds the option, the relay and the discovery address to one call and compares host, port and
 * user; the second test reads back the password and the settings that the table leaves out. A
 * relay with fixed settings takes the place of the machine's configuration, and environment
 * variables decide what discovery finds.
 */
#include "tool/interactive/gui_proxy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/scoped_environment.h"

namespace {

// The relay configuration of a machine, as its settings give it.
class RelayProxy : public ProxyInfo {
public:
    // Host, port, user and password vary by case; the remaining settings are constants, which the
    // second test expects to find again in the chosen record.
    RelayProxy(std::string host, std::uint32_t port, std::string user, std::string password)
        : host_(std::move(host)),
          port_(port),
          user_(std::move(user)),
          password_(std::move(password)) {}
    std::string GetProxyHost() const override { return host_; }
    std::string GetProxyUser() const override { return user_; }
    std::string GetProxyPassword() const override { return password_; }
    std::uint32_t GetProxyPort() const override { return port_; }
    std::string GetProxyAuthMethods() const override { return "basic"; }
    std::string GetProxyExceptionList() const override { return "127.0.0.1"; }
    bool UseProxyForDownstream() const override { return false; }
    bool UseProxySecureTunnel() const override { return true; }

private:
    std::string host_;
    std::uint32_t port_;
    std::string user_;
    std::string password_;
};

TEST(ChooseGUIProxy, TakesTheOptionThenTheRelayThenDiscoveryOfTheAddress) {
    const testing_support::ScopedEnvironment https("https_proxy", "discovered-secure:3128");
    const testing_support::ScopedEnvironment http("http_proxy", "discovered-plain:8080");
    const testing_support::ScopedEnvironment all("all_proxy", nullptr);
    const testing_support::ScopedEnvironment none("no_proxy", nullptr);
    struct Case {
        const char* name;
        const char* option;
        RelayProxy relay;
        const char* address;
        HTTPSMode mode;
        std::string host;
        std::uint32_t port;
        std::string user;
    };
    // The first case fills all three sources and the second drops the option, so both prove
    // precedence and not just that a source works. The relay with an empty host still has port 80:
    // it is passed over because the host alone decides. In the last case there is no address, so
    // the proxies in the environment must not show up, and the record ends with an empty host and
    // port 80.
    const Case cases[] = {
        {"the option", "u:p@option:81", RelayProxy("relay", 82, "", ""), "maker.example",
         HTTPSMode::Always, "option", 81, "u"},
        {"the relay", "", RelayProxy("relay", 82, "ru", "rp"), "maker.example", HTTPSMode::Always,
         "relay", 82, "ru"},
        {"discovery over HTTPS", "", RelayProxy("", 80, "", ""), "maker.example", HTTPSMode::Always,
         "discovered-secure", 3128, ""},
        {"discovery over HTTP", "", RelayProxy("", 80, "", ""), "maker.example/service",
         HTTPSMode::Preferred, "discovered-plain", 8080, ""},
        {"no address: no discovery", "", RelayProxy("", 80, "", ""), "", HTTPSMode::Always, "", 80,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are new for each case, so a host or user left by the case before cannot
        // make a check pass.
        ServerProxyInfo option;
        ParseProxyOption(option, c.option);
        ServerProxyInfo chosen;
        ChooseGUIProxy(option, c.relay, c.address, c.mode, chosen);
        EXPECT_EQ(chosen.GetProxyHost(), c.host);
        EXPECT_EQ(chosen.GetProxyPort(), c.port);
        EXPECT_EQ(chosen.GetProxyUser(), c.user);
    }
}

TEST(ChooseGUIProxy, TheRelayKeepsItsPasswordAndSettings) {
    const RelayProxy relay("relay", 8081, "admin", "secret");
    ServerProxyInfo chosen;
    // An empty option record lets the relay win, and the call returns before it looks at the
    // address or the mode, so their values do not matter here.
    ChooseGUIProxy(ServerProxyInfo(), relay, "", HTTPSMode::Never, chosen);
    EXPECT_EQ(chosen.GetProxyPassword(), "secret");
    EXPECT_EQ(chosen.GetProxyExceptionList(), "127.0.0.1");
    EXPECT_EQ(chosen.GetProxyAuthMethods(), "basic");
    EXPECT_TRUE(chosen.UseProxySecureTunnel());
    EXPECT_FALSE(chosen.UseProxyForDownstream());
}

}  // namespace
