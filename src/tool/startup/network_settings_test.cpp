/*
 * Checks the proxy pattern and the credential stripping on their own, then the whole path through
 * MakeNetworkSettings. The fixture sends the tool log's two streams to one temporary file, so a
 * test can compare what was written as well as the settings or the exception it got.
 */
#include "tool/startup/network_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/text/numerals.h"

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
        // Checked for refused proxies too, since this is the text that the refusal messages show.
        EXPECT_EQ(ProxyTextWithoutCredentials(c.proxy), c.shown);
    }
}

// The console and error streams of the tool log, read back by the test.
class NetworkSettingsTest : public ::testing::Test {
protected:
    ~NetworkSettingsTest() override { std::fclose(stream_); }

    // Gives everything logged so far. The flush brings buffered output into the file before it is
    // read from the start, and reading to the end leaves the position where the next log line is
    // appended.
    std::string Written() {
        std::fflush(stream_);
        std::rewind(stream_);
        std::string text;
        for (int c = std::fgetc(stream_); c != EOF; c = std::fgetc(stream_))
            text.push_back(static_cast<char>(c));
        return text;
    }

    // Must stay declared before log_, which is built from it: members are initialised in the order
    // of their declaration.
    std::FILE* stream_ = std::tmpfile();
    ToolLogger log_{stream_, stream_};
    const FileLocation toolFolder_{"/opt/ferrio"};
};

TEST_F(NetworkSettingsTest, ProxyAndHTTPSChoiceBecomeTheRunsSettings) {
    struct Case {
        std::string proxy;
        HTTPSChoice choice;
        std::string host;
        std::uint32_t port;
        std::string user;
        std::string password;
        HTTPSMode mode;
    };
    // An empty proxy still gives port 80. In the last case the user ends at the first colon and
    // the host starts after the last "@", which leaves "p@ss:w" as the password, with both of its
    // separators kept.
    const Case cases[] = {
        {"", HTTPSChoice::NotGiven, "", 80, "", "", HTTPSMode::Preferred},
        {"proxy.example", HTTPSChoice::Use, "proxy.example", 80, "", "", HTTPSMode::Always},
        {"user:p@ss:w@10.1.2.3:3128", HTTPSChoice::DoNotUse, "10.1.2.3", 3128, "user", "p@ss:w",
         HTTPSMode::Never},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxy);
        CommandLineOptions options;
        options.proxy = c.proxy;
        options.httpsChoice = c.choice;
        const NetworkSettings settings = MakeNetworkSettings(options, toolFolder_, log_);
        EXPECT_EQ(settings.proxy.GetProxyHost(), c.host);
        EXPECT_EQ(settings.proxy.GetProxyPort(), c.port);
        EXPECT_EQ(settings.proxy.GetProxyUser(), c.user);
        EXPECT_EQ(settings.proxy.GetProxyPassword(), c.password);
        EXPECT_EQ(settings.https.mode, c.mode);
        // No case sets a CA file, so the default name in the tool folder is expected each time.
        EXPECT_EQ(settings.https.caFile.GetText(), "/opt/ferrio/ca-bundle.crt");
    }
    EXPECT_EQ(Written(), "");
}

TEST_F(NetworkSettingsTest, RefusedProxiesNeverShowTheirCredentials) {
    struct Case {
        std::string proxy;
        std::string error;
        std::string written;
    };
    // The two proxies fail at different stages. The first breaks the pattern, so it is both logged
    // and thrown; the second fits the pattern but its port is too large to parse, so it is only
    // thrown and nothing is written.
    const Case cases[] = {
        {"user:secret@proxy:port",
         "The -proxy value proxy:port is not of the form [user:password@]host[:port].",
         "ERROR: Invalid proxy format proxy:port. Valid format is [user:password@]host[:port].\n"},
        {"user:secret@proxy:99999999999",
         "The -proxy value proxy:99999999999 cannot be used: numeral too large", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxy);
        CommandLineOptions options;
        options.proxy = c.proxy;
        options.caFile = FileLocation("/etc/given.pem");
        // The cases share one log, so the length before the call marks where this case's own
        // output begins.
        const std::size_t before = Written().size();
        try {
            static_cast<void>(MakeNetworkSettings(options, toolFolder_, log_));
            ADD_FAILURE() << "the proxy was accepted";
        } catch (const DebuggableException& error) {
            EXPECT_EQ(std::string_view(error.what()), c.error);
            EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
        }
        EXPECT_EQ(Written().substr(before), c.written);
    }
}

}  // namespace
